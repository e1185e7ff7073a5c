#pragma once

// The settings page's About card: the product, its release and the online update state with the
// one control that moves that state on.

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

inline constexpr const char* kAboutUpdateButtonId = "velbrin-settings-about-update";

AppElement about_card(const app::App& app);

}  // namespace velbrin::view
