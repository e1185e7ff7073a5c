#pragma once

// The join dialog's card: the masked invite input with its Join button, the recent sessions
// area, the error box and the Close button, over the dimmed backdrop that closes it.

#include "live_share/state.h"
#include "runtime/view_element.h"
#include "ui_text/labels.h"

namespace velbrin::live_share {

// A join runs, from the input or from a recent session.
bool join_busy(const JoinDialog& dialog);
// Join is offered when no join runs and the input holds more than white space.
bool join_enabled(const JoinDialog& dialog);

// `now` dates the recent sessions' "Last connected" lines.
runtime::AppElement live_share_join_dialog(const JoinDialog& dialog, const theme::ThemeTokens& palette,
                                           ui_text::FileTime now);

}  // namespace velbrin::live_share
