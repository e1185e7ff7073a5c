#pragma once

// The settings page's About card: the product, its release and the online update state with the
// one control that moves that state on.

#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "self_update/state.h"

namespace velbrin::settings_dialog {

inline constexpr const char* kAboutUpdateButtonId = "velbrin-settings-about-update";

runtime::AppElement about_card(const self_update::SelfUpdateState& self_update,
                               const runtime::LookState& look);

}  // namespace velbrin::settings_dialog
