#pragma once

// The join dialog's card: the masked invite input with its Join button, the recent sessions
// area, the error box and the Close button, over the dimmed backdrop that closes it.

#include "view/view_support.h"

namespace velbrin::view {

// Join is offered when no join runs and the input holds more than white space.
bool join_enabled(const app::JoinDialog& dialog);

AppElement live_share_join_dialog(const app::JoinDialog& dialog, const theme::ThemeTokens& palette);

}  // namespace velbrin::view
