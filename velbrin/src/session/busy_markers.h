#pragma once

// Whether an agent's screen shows that it is working: the hint each agent prints while a turn
// runs, and for Claude Code also its retry notice; a Claude Code status footer is reported apart.
// The caller holds the screen's lock. The signature is the terminal's busy-marker check.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vt/output_feed.h"
#include "vt/screen.h"

namespace velbrin::session {

// Pane kinds as the terminals carry them.
inline constexpr std::uint8_t kClaudeCodePane = 0;
inline constexpr std::uint8_t kCodexPane = 1;
inline constexpr std::uint8_t kOpenCodePane = 2;

// The hint of a kind; none for a plain terminal.
std::optional<std::string_view> busy_marker(std::uint8_t pane_kind);

vt::BusyMarkers screen_shows_busy_marker(std::uint8_t pane_kind, const vt::TerminalScreen& screen);

}  // namespace velbrin::session
