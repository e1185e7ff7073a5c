#include "session/busy_markers.h"

#include <string>
#include <vector>

#include "project_view/claude_code/claude_screen.h"
#include "vt/screen_text.h"
#include "vt/session_status.h"

namespace velbrin::session {

std::optional<std::string_view> busy_marker(std::uint8_t pane_kind) {
  switch (pane_kind) {
    case kClaudeCodePane:
    case kCodexPane:
      return "esc to interrupt";
    case kOpenCodePane:
      return "esc interrupt";
    default:
      return std::nullopt;
  }
}

vt::BusyMarkers screen_shows_busy_marker(std::uint8_t pane_kind, const vt::TerminalScreen& screen) {
  const std::optional<std::string_view> marker = busy_marker(pane_kind);
  vt::BusyMarkers found{marker && vt::screen_contains_text(screen, *marker), false};
  if (pane_kind != kClaudeCodePane) return found;
  std::vector<std::string> rows;
  const std::uint16_t count = screen.active_grid().rows;
  rows.reserve(count);
  for (std::uint16_t row = 0; row < count; ++row) rows.push_back(vt::screen_row_text(screen, row));
  found.busy = found.busy || project_view::claude_retry_line(rows).has_value();
  found.status_busy = vt::agent_status_text_scan(rows).has_value();
  return found;
}

}  // namespace velbrin::session
