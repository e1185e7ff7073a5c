/*
 * Applies terminal settings to a fresh screen and checks what they leave on it: colours and
 * scrollback limit from the settings themselves, resize and line-keeping rules from the kind of
 * session. Each check builds its own screen, so none depends on another.
 */
#include <gtest/gtest.h>

#include "pane_table/terminal_settings.h"
#include "theme/builtin_themes.h"

namespace velbrin::pane_table {
namespace {

TEST(TerminalSettings, TheScreenTakesTheThemesColoursAndTheScrollbackLimit) {
  // A copy of the default theme with four distinct colours, so that a slot wired to the wrong
  // place shows up as a wrong value.
  theme::ThemeTokens theme = theme::default_theme_colors();
  theme.color(theme::ThemeSlot::red) = {1.0f, 0.0f, 0.0f, 1.0f};
  theme.color(theme::ThemeSlot::bright_white) = {0.5f, 0.5f, 0.5f, 1.0f};
  theme.color(theme::ThemeSlot::text_primary) = {0.0f, 1.0f, 0.0f, 1.0f};
  theme.color(theme::ThemeSlot::bg_base) = {0.0f, 0.0f, 0.2f, 1.0f};
  vt::TerminalScreen screen = vt::new_terminal_screen(10, 2);

  apply_terminal_settings(screen, {7, theme, false}, SessionKind::Shell);
  EXPECT_EQ(screen.palette[1], (vt::Rgb{255, 0, 0}));
  // Channels run from 0 to 1 and are scaled by 255 and rounded: 0.5 gives 127.5 and so 128, and
  // 0.2 gives 51.
  EXPECT_EQ(screen.palette[15], (vt::Rgb{128, 128, 128}));
  EXPECT_EQ(screen.default_fg, (vt::Rgb{0, 255, 0}));
  EXPECT_EQ(screen.default_bg, (vt::Rgb{0, 0, 51}));
  EXPECT_EQ(screen.cursor_color, screen.default_fg);
  EXPECT_EQ(screen.scrollback_limit, 7u);
}

// Agents redraw themselves after a resize, so only their history is re-wrapped; a full-screen
// Codex keeps nothing that leaves its alternate screen.
TEST(TerminalSettings, TheKindOfSessionDecidesHowItsScreenResizesAndKeepsLines) {
  const theme::ThemeTokens theme = theme::default_theme_colors();
  struct Case {
    SessionKind kind;
    bool codex_fullscreen;
    bool keep_screen_on_resize;
    bool keep_alternate_scrollback;
  };
  // The fullscreen flag matters to Codex alone: a shell or Claude Code session given the same flag
  // still keeps its alternate screen's lines.
  const Case cases[] = {
      {SessionKind::Shell, false, false, true},    {SessionKind::Shell, true, false, true},
      {SessionKind::ClaudeCode, true, true, true}, {SessionKind::OpenCode, false, true, true},
      {SessionKind::Codex, false, true, true},     {SessionKind::Codex, true, true, false},
  };
  for (const Case& c : cases) {
    vt::TerminalScreen screen = vt::new_terminal_screen(10, 2);
    apply_terminal_settings(screen, {100, theme, c.codex_fullscreen}, c.kind);
    EXPECT_EQ(screen.keep_screen_on_resize, c.keep_screen_on_resize) << session_kind_word(c.kind);
    EXPECT_EQ(screen.keep_alternate_scrollback, c.keep_alternate_scrollback)
        << session_kind_word(c.kind) << " fullscreen " << c.codex_fullscreen;
  }
}

}  // namespace
}  // namespace velbrin::pane_table
