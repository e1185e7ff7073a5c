#pragma once

// The application's settings a new session's screen takes before its child writes anything:
// the scrollback limit and the theme's colours, so that programs asking for the palette or the
// default colours get the ones the pane is drawn with, and how the kind of session resizes.

#include <cstdint>

#include "pane_table/pane_table.h"
#include "theme/tokens.h"
#include "vt/screen.h"

namespace velbrin::pane_table {

struct TerminalSettings {
  std::uint64_t scrollback_rows = 0;
  const theme::ThemeTokens& theme;
  bool codex_fullscreen = false;  // Codex draws full screen: what leaves its alternate screen is not kept
};

void apply_terminal_settings(vt::TerminalScreen& screen, const TerminalSettings& settings, SessionKind kind);

}  // namespace velbrin::pane_table
