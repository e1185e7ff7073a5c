#pragma once

// The share dialog's card: the session, the relay server choice, what an invite grants, and
// the start and cancel buttons, over the dimmed backdrop that cancels it.

#include "live_share/state.h"
#include "runtime/view_element.h"

namespace velbrin::live_share {

// Start is offered when not connecting and a server is chosen (a non-blank one-time URL, or
// the selected saved server).
bool share_start_enabled(const ShareDialog& dialog);

runtime::AppElement live_share_share_dialog(const ShareDialog& dialog, const theme::ThemeTokens& palette);

}  // namespace velbrin::live_share
