#pragma once

// The settings page's About card: the product, its release and the online update state with the
// one control that moves that state on.

#include "app/app_element.h"
#include "app/app_state.h"

namespace velbrin::view {

inline constexpr const char* kAboutUpdateButtonId = "velbrin-settings-about-update";

AppElement about_card(const app::App& app);

}  // namespace velbrin::view
