#pragma once

// The settings page's About card: the product, its release and the online update state with the
// one control that moves that state on.

#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "self_update/state.h"

namespace velbrin::view {

inline constexpr const char* kAboutUpdateButtonId = "velbrin-settings-about-update";

AppElement about_card(const app::SelfUpdateState& self_update, const app::LookState& look);

}  // namespace velbrin::view
