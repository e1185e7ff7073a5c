// Resizing a pane scrolled back into its history keeps the same text at the top of the view,
// and a selection, whose rows have moved, is dropped.

#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "pane_state/selection_text.h"
#include "pane_table/terminal_settings.h"
#include "panes/terminal_sizes.h"
#include "session/terminal.h"
#include "theme/builtin_themes.h"
#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

// Feeds 40 lines of 19 characters each through a parser onto a 20-column, 5-row screen, so that
// every line fits one row here but needs two rows once the width drops to 10.
struct ScrolledBackPane {
  app::App app;
  std::shared_ptr<vt::LockedScreen> screen = vt::make_locked_screen(20, 5);
  dock::PaneId pane;

  explicit ScrolledBackPane(pane_table::SessionKind kind) {
    const theme::ThemeTokens theme = theme::default_theme_colors();
    pane_table::apply_terminal_settings(screen->screen, {1000, theme, false}, kind);
    pane = app.panes.insert({.kind = kind, .terminal = session::new_terminal(screen)});
    vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(screen)};
    // The last line break leaves the cursor on an empty row, so the screen holds entry-46 to
    // entry-49 and 36 lines (entry-10 to entry-45) are in the history.
    for (int i = 10; i < 50; ++i) parser.advance("entry-" + std::to_string(i) + "-abcdefghij\r\n");
  }
  pane_state::PaneViewState& view() { return *app.panes.find(pane)->view; }
  // The text of the row at the top of the view.
  std::string top_row() {
    std::lock_guard lock(screen->mutex);
    // Rows are counted from the oldest history row, so the view's top is the history size less the
    // offset: 36 - 10 = 26, which is entry-36. The offset must not exceed the history, or the
    // unsigned subtraction wraps.
    const std::uint32_t top =
        static_cast<std::uint32_t>(screen->screen.primary_scrollback.size()) - view().scroll_offset;
    const pane_state::PaneSelection row{.anchor = {top, 0}, .head = {top, screen->screen.cols}};
    return pane_state::selection_to_text(screen->screen, row, true);
  }
};

TEST(PaneTerminalResize, AnAgentViewScrolledBackStaysOnItsTextAndTheSelectionIsDropped) {
  ScrolledBackPane p(pane_table::SessionKind::Codex);
  p.view().scroll_offset = 10;
  p.view().selection = pane_state::PaneSelection{.anchor = {3, 0}, .head = {4, 5}};
  p.view().selection_text_cache = "entry";
  const std::string before = p.top_row();
  ASSERT_EQ(before, "entry-36-abcdefghij");

  resize_pane_terminal(p.app, p.pane, 10, 5);
  EXPECT_EQ(p.top_row(), "entry-36-a") << "the view's top is the first row of the same line";
  // Rows below the top have wrapped too, so the same text now lies further from the live screen
  // and the offset has to grow.
  EXPECT_GT(p.view().scroll_offset, 10u);
  EXPECT_FALSE(p.view().selection);
  EXPECT_FALSE(p.view().selection_text_cache);

  // The same size again changes nothing, the view included.
  const std::uint32_t offset = p.view().scroll_offset;
  // The first resize dropped the selection, so a new one is set; it would be lost if the repeated
  // size were handled as a change.
  p.view().selection = pane_state::PaneSelection{.anchor = {3, 0}, .head = {4, 5}};
  resize_pane_terminal(p.app, p.pane, 10, 5);
  EXPECT_EQ(p.view().scroll_offset, offset);
  EXPECT_TRUE(p.view().selection);
}

TEST(PaneTerminalResize, AViewAtTheLiveScreenStaysThere) {
  for (const auto kind : {pane_table::SessionKind::Shell, pane_table::SessionKind::ClaudeCode}) {
    ScrolledBackPane p(kind);
    resize_pane_terminal(p.app, p.pane, 10, 5);
    EXPECT_EQ(p.view().scroll_offset, 0u) << pane_table::session_kind_word(kind);
  }
}

}  // namespace
}  // namespace velbrin::panes
