#include "session/busy_markers.h"

#include <gtest/gtest.h>

#include "shortcuts/shortcuts.h"
#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::session {
namespace {

// The output near the bottom of a 10-row screen, where agents draw their footers.
vt::BusyMarkers markers_of(std::uint8_t kind, std::string_view output) {
  const auto shared = vt::make_locked_screen(60, 10);
  vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(shared)};
  parser.advance("\x1b[7;1H");
  parser.advance(output);
  return screen_shows_busy_marker(kind, shared->screen);
}

TEST(BusyMarkers, EachAgentHasItsOwnHint) {
  struct Case {
    std::uint8_t kind;
    const char* output;
    vt::BusyMarkers expected;
  };
  const Case cases[] = {
      {kCodexPane, "\u2022 Working (3s \u2022 esc to interrupt)", {true, false}},
      {kOpenCodePane, "\u2022 Working (3s \u2022 esc to interrupt)", {false, false}},
      {kOpenCodePane, "working  esc interrupt", {true, false}},
      {kClaudeCodePane, "\u2733 Thinking\u2026 (4s \u00B7 ESC to interrupt)", {true, false}},
      {kClaudeCodePane, "API Error. Retrying in 4 seconds\u2026 (attempt 3/10)", {true, false}},
      {kClaudeCodePane, "> \r\n  \u23F5\u23F5 plan mode on \u00B7 2 shells", {false, true}},
      {kClaudeCodePane, "> hello", {false, false}},
      {3, "esc to interrupt", {false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(markers_of(c.kind, c.output), c.expected) << c.output;
}

TEST(ShortcutLabels, ModifiersInOrderThenTheKey) {
  using shortcuts::KeyChord;
  EXPECT_EQ(shortcuts::shortcut_display_text(KeyChord{"P", true, true, false, false}), "Ctrl+Shift+P");
  EXPECT_EQ(shortcuts::shortcut_display_text(KeyChord{"F5"}), "F5");
  EXPECT_EQ(shortcuts::shortcut_display_text(KeyChord{"Left", false, false, true, true}), "Alt+Cmd+Left");
  EXPECT_EQ(shortcuts::shortcut_display_text(KeyChord{"", true}), "Ctrl+");
}

}  // namespace
}  // namespace velbrin::session
