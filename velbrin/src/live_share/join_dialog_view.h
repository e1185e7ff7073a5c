#pragma once

// The join dialog's card: the masked invite input with its Join button, the recent sessions
// area, the error box and the Close button, over the dimmed backdrop that closes it.

#include "app_runtime/view_element.h"
#include "live_share/state.h"
#include "ui_text/labels.h"

namespace velbrin::view {

// A join runs, from the input or from a recent session.
bool join_busy(const app::JoinDialog& dialog);
// Join is offered when no join runs and the input holds more than white space.
bool join_enabled(const app::JoinDialog& dialog);

// `now` dates the recent sessions' "Last connected" lines.
AppElement live_share_join_dialog(const app::JoinDialog& dialog, const theme::ThemeTokens& palette,
                                  ui_text::FileTime now);

}  // namespace velbrin::view
