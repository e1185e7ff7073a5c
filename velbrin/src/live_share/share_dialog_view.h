#pragma once

// The share dialog's card: the session, the relay server choice, what an invite grants, and
// the start and cancel buttons, over the dimmed backdrop that cancels it.

#include "app_runtime/view_element.h"
#include "live_share/state.h"

namespace velbrin::view {

// Start is offered when not connecting and a server is chosen (a non-blank one-time URL, or
// the selected saved server).
bool share_start_enabled(const app::ShareDialog& dialog);

AppElement live_share_share_dialog(const app::ShareDialog& dialog, const theme::ThemeTokens& palette);

}  // namespace velbrin::view
