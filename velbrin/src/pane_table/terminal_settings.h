#pragma once

// The application's settings a new session's screen takes before its child writes anything:
// the scrollback limit and the theme's colours, so that programs asking for the palette or the
// default colours get the ones the pane is drawn with.

#include <cstdint>

#include "theme/tokens.h"
#include "vt/screen.h"

namespace velbrin::pane_table {

void apply_terminal_settings(vt::TerminalScreen& screen, std::uint64_t scrollback_rows,
                             const theme::ThemeTokens& theme);

}  // namespace velbrin::pane_table
