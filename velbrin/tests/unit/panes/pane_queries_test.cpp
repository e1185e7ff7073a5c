/*
 * Checks the read-only questions asked about panes: the text a selection yields, the input modes
 * of the focused terminal and the agent used most recently. The pane tests build a one-window app
 * around a small in-memory screen, feed it terminal bytes, then set the selection by hand and
 * compare the answer. The agent test needs no app, only lists of locations and launches.
 */
#include "panes/pane_queries.h"

#include <gtest/gtest.h>

#include "app/window_bookkeeping.h"
#include "session/terminal.h"
#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::panes {
namespace {

struct OnePane {
  app::App app;
  std::shared_ptr<vt::LockedScreen> screen = vt::make_locked_screen(40, 5);
  dock::PaneId pane;

  // The window has to be opened first: the `at` lookup of its state throws when there is no entry
  // for id 1. Inserting into the pane table alone does not place the pane in a window, so it also
  // goes into the dock tree as a tab.
  OnePane() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    pane = app.panes.insert(pane_table::PaneSession{.terminal = session::new_terminal(screen)});
    auto& tree = app.window_states.at(runtime::WindowId{1}).dock;
    tree.insert_tab(tree.root, 0, pane);
  }
  // Each call starts a new parser, so an escape sequence must be complete within one call. What
  // was written stays, because the screen is shared with the pane's terminal.
  void feed(std::string_view bytes) {
    vt::VtParser<vt::SharedScreen> parser{vt::SharedScreen(screen)};
    parser.advance(bytes);
  }
  pane_state::PaneViewState& view() { return *app.panes.find(pane)->view; }
};

TEST(PaneQueries, SelectionTextPrefersTheCapturedText) {
  OnePane p;
  p.feed("hello world");
  EXPECT_EQ(pane_selection_text(p.app, p.pane), std::nullopt);
  p.view().selection = pane_state::PaneSelection{.anchor = {0, 0}, .head = {0, 5}};  // end exclusive
  EXPECT_EQ(pane_selection_text(p.app, p.pane), "hello");
  // The selection still covers "hello", so this shows that a capture wins over the screen even
  // when it is empty.
  p.view().selection_text_cache = "";
  EXPECT_EQ(pane_selection_text(p.app, p.pane), std::nullopt) << "an empty capture gives nothing";
  p.view().selection_text_cache = "captured";
  EXPECT_EQ(pane_selection_text(p.app, p.pane), "captured");

  clear_pane_selection(p.app, p.pane);
  EXPECT_FALSE(p.view().selection);
  EXPECT_FALSE(p.view().selection_text_cache);
  // A selection over blank cells gives nothing.
  p.view().selection = pane_state::PaneSelection{.anchor = {3, 0}, .head = {3, 9}};
  EXPECT_EQ(pane_selection_text(p.app, p.pane), std::nullopt);
  EXPECT_EQ(pane_selection_text(p.app, dock::PaneId{9}), std::nullopt);
}

// An agent lays out its own rows: a copy across several logical lines keeps them apart, while a
// shell's wrapped line is copied whole.
TEST(PaneQueries, CopiedRowsOfAgentPanesStayApart) {
  const std::string wrapped(50, 'w');
  struct Case {
    pane_table::SessionKind kind;
    std::string expected;
  };
  const Case cases[] = {
      {pane_table::SessionKind::Shell, wrapped + "\nnext"},
      {pane_table::SessionKind::ClaudeCode, wrapped.substr(0, 40) + "\n" + wrapped.substr(40) + "\nnext"},
      {pane_table::SessionKind::Codex, wrapped.substr(0, 40) + "\n" + wrapped.substr(40) + "\nnext"},
  };
  for (const Case& c : cases) {
    OnePane p;
    p.app.panes.find(p.pane)->kind = c.kind;
    p.feed(wrapped + "\r\nnext");
    // On 40 columns the 50 letters fill row 0 and 10 cells of row 1, so "next" is row 2, columns 0
    // to 4 with the end excluded.
    p.view().selection = pane_state::PaneSelection{.anchor = {0, 0}, .head = {2, 4}};
    EXPECT_EQ(pane_selection_text(p.app, p.pane), c.expected) << pane_table::session_kind_word(c.kind);
  }
  // Within one logical line an agent's copy is joined too.
  OnePane p;
  p.app.panes.find(p.pane)->kind = pane_table::SessionKind::Codex;
  p.feed(wrapped);
  p.view().selection = pane_state::PaneSelection{.anchor = {0, 0}, .head = {1, 10}};
  EXPECT_EQ(pane_selection_text(p.app, p.pane), wrapped);
}

TEST(PaneQueries, InputModesOfTheFocusedTerminal) {
  OnePane p;
  EXPECT_EQ(focused_terminal_input_modes(p.app, p.app), (InputModes{false, false}));
  // Both modes are switched on in one feed: 1 is application cursor keys, 9001 is win32 input.
  p.feed("\x1b[?1h\x1b[?9001h");
  EXPECT_EQ(focused_terminal_input_modes(p.app, p.app), (InputModes{true, true}));
  // A window without a pane has no terminal to ask, so both modes read as off.
  app::App empty;
  app::handle_window_opened(
      empty, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  EXPECT_EQ(focused_terminal_input_modes(empty, empty), (InputModes{false, false}));
}

TEST(PaneQueries, RecentAgentFromLocationsThenLaunches) {
  const auto location = [](std::string agent) {
    stores::RecentLocation entry;
    entry.agent = std::move(agent);
    return entry;
  };
  const auto launch = [](std::string agent) {
    stores::RecentLaunch entry;
    entry.agent = std::move(agent);
    return entry;
  };
  EXPECT_EQ(recent_agent_kind({}, {}), 0);
  EXPECT_EQ(recent_agent_kind({}, {launch("codex")}), 1);
  // Names match by exact case, so "Codex" falls back to 0, the same answer as for empty lists.
  EXPECT_EQ(recent_agent_kind({}, {launch("Codex")}), 0);
  EXPECT_EQ(recent_agent_kind({location("opencode")}, {launch("codex")}), 2);
  // The first location decides: "codex" behind it would have given 1.
  EXPECT_EQ(recent_agent_kind({location("claude"), location("codex")}, {}), 0);
}

}  // namespace
}  // namespace velbrin::panes
