// Telling sessions apart: the names of panes that share a place, as tabs, agent cards and the
// window title show them.

#include "panes/session_names.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "agents/session_card.h"
#include "app/window_bookkeeping.h"
#include "panes/pane_chrome.h"
#include "panes/pane_state_cleanup.h"
#include "panes/session_rows.h"
#include "panes/tab_entries.h"
#include "session/terminal.h"
#include "vt/shared_screen.h"
#include "workspace/window_title.h"

namespace velbrin::panes {
namespace {

using namespace std::chrono_literals;
using dock::PaneId;

// A pane as the tables below describe it: its folder, its agent (none for a shell), the task line
// its user gave it, and when it started, in seconds after a common start.
struct Pane {
  std::string cwd;
  std::optional<session::AgentKind> agent;
  // Stored as the pane's shown prompt title; a pane without one is described by its agent or as a
  // shell.
  std::optional<std::string> task;
  int started = 0;
};

// Inserts straight into the table instead of going through register_pane, so the numbers follow
// the start times and not the order in which the panes were added.
PaneId add(app::App& app, const Pane& pane) {
  pane_table::PaneSession session{.label = pane.agent ? "agent session" : "shell",
                                  .agent = pane.agent,
                                  .cwd = pane.cwd,
                                  .terminal = session::new_terminal(vt::make_locked_screen(20, 4))};
  // The cast holds only while both enums give an agent the same value. A shell keeps the default
  // kind.
  if (pane.agent) session.kind = static_cast<pane_table::SessionKind>(*pane.agent);
  // Start times are set by hand, as panes created within one test could otherwise lie too close
  // together to be ordered reliably.
  session.created_at = std::chrono::system_clock::time_point{} + std::chrono::seconds(pane.started);
  const PaneId id = app.panes.insert(std::move(session));
  if (pane.task) app.prompt_titles[id].shown = pane.task;
  return id;
}

TEST(SessionNames, PanesOfOnePlaceAreNumberedAndToldApartByWhatTheyAre) {
  constexpr auto claude = session::AgentKind::ClaudeCode;
  constexpr auto codex = session::AgentKind::Codex;
  struct Case {
    const char* name;
    std::vector<Pane> panes;
    std::vector<std::string> tabs;  // the tab text of each pane, in the order of `panes`
  };
  // The first pane of a place has no number and the next ones count from 2. The part after the dot
  // appears only when panes of one place differ in agent or task: five alike get numbers alone. In
  // the long case both parts are cut to 17 characters and an ellipsis, and the number is added
  // after the cut, so it can't be lost.
  const std::vector<Case> cases = {
      {"alone in its folder", {{"/w/demo", claude}}, {"demo"}},
      {"different folders", {{"/w/demo", claude}, {"/w/site", claude}}, {"demo", "site"}},
      {"five alike",
       {{"/w/demo", claude, {}, 0},
        {"/w/demo", claude, {}, 1},
        {"/w/demo", claude, {}, 2},
        {"/w/demo", claude, {}, 3},
        {"/w/demo", claude, {}, 4}},
       {"demo", "demo 2", "demo 3", "demo 4", "demo 5"}},
      {"numbered in the order they started, not by slot",
       {{"/w/demo", claude, {}, 9}, {"/w/demo", claude, {}, 1}},
       {"demo 2", "demo"}},
      {"agents of two kinds and a shell",
       {{"/w/demo", claude, {}, 0}, {"/w/demo", codex, {}, 1}, {"/w/demo", std::nullopt, {}, 2}},
       {"demo · Claude Code", "demo 2 · Codex", "demo 3 · shell"}},
      {"task lines tell them apart",
       {{"/w/demo", claude, "fix the parser", 0},
        {"/w/demo", claude, "write the docs", 1},
        {"/w/demo", claude, {}, 2}},
       {"demo · fix the parser", "demo 2 · write the docs", "demo 3 · Claude Code"}},
      {"a long task line is cut, a long place keeps its number",
       {{"/w/a-very-long-project-name", claude, "rename every widget in the settings dialog", 0},
        {"/w/a-very-long-project-name", claude, {}, 1}},
       {"a-very-long-proje… · rename every widg…", "a-very-long-proje… 2 · Claude Code"}},
      {"other places do not count",
       {{"/w/demo", claude, {}, 0}, {"/w/site", claude, {}, 1}, {"/w/demo", claude, {}, 2}},
       {"demo", "site", "demo 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::App app;
    std::vector<PaneId> ids;
    // All panes are added before any name is read, because a name depends on which other panes
    // share the place.
    for (const Pane& pane : c.panes) ids.push_back(add(app, pane));
    std::vector<std::string> tabs;
    for (const PaneId id : ids)
      tabs.push_back(session_name_text(session_name(app, app, id), kTabTitleLimit, kTabTitleLimit));
    EXPECT_EQ(tabs, c.tabs);
  }
}

// Numbers belong to the panes that hold them, so a tab does not change its name because a
// neighbour was closed.
TEST(SessionNames, ClosingAPaneNeverRenumbersTheOthersAndANewOneTakesTheFreedNumber) {
  app::App app;
  // Goes through register_pane, unlike add above, since this test is about the number a pane
  // receives when it opens and keeps afterwards.
  const auto open = [&](int started) {
    pane_table::PaneSession session{
        .label = "shell", .cwd = "/w/demo", .terminal = session::new_terminal(vt::make_locked_screen(20, 4))};
    session.created_at = std::chrono::system_clock::time_point{} + std::chrono::seconds(started);
    return register_pane(app, app, std::move(session));
  };
  // Works the name out afresh on each call, so the same pane can be checked again after every
  // change to the table.
  const auto tab = [&](PaneId pane) {
    return session_name_text(session_name(app, app, pane), kTabTitleLimit, kTabTitleLimit);
  };
  const PaneId first = open(0);
  const PaneId second = open(1);
  const PaneId third = open(2);
  ASSERT_EQ((std::vector{tab(first), tab(second), tab(third)}),
            (std::vector<std::string>{"demo", "demo 2", "demo 3"}));

  app.panes.remove(second);
  EXPECT_EQ(tab(first), "demo");
  EXPECT_EQ(tab(third), "demo 3");
  // The third pane is now alone in its folder and still keeps its 3.
  app.panes.remove(first);
  EXPECT_EQ(tab(third), "demo 3");

  // Only 3 is in use at this point. The new pane takes the lowest free number, 1, which is shown
  // as plain "demo"; the fifth then takes 2, not 4.
  const PaneId fourth = open(3);
  EXPECT_EQ(tab(fourth), "demo");
  const PaneId fifth = open(4);
  EXPECT_EQ(tab(fifth), "demo 2");
  EXPECT_EQ(tab(third), "demo 3");
}

TEST(SessionNames, TheTabEntriesTheCardsAndTheWindowTitleUseTheSameNumber) {
  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_focused(app, runtime::WindowId{1});
  const PaneId first = add(app, {"/w/demo", session::AgentKind::ClaudeCode, {}, 0});
  // Only this pane has a task line, so the first one is told apart by its agent's name instead.
  const PaneId second = add(app, {"/w/demo", session::AgentKind::ClaudeCode, "fix the parser", 1});
  runtime::WindowState& window = app.window_states.at(runtime::WindowId{1});
  const dock::NodeId group = *window.dock.focused;
  window.dock.insert_tab(group, 0, first);
  // Inserted last and therefore the selected tab, which is the one the window title names below.
  window.dock.insert_tab(group, 1, second);

  const std::vector<PaneId> tabs{first, second};
  const std::vector<TabEntry> entries = group_tab_entries(app, app, tabs, 1);
  EXPECT_EQ(entries.at(0).label, "demo · Claude Code");
  EXPECT_EQ(entries.at(1).label, "demo 2 · fix the parser");
  // The title puts the state before the name and the program after it; the name in the middle has
  // to match the tab's label.
  EXPECT_EQ(workspace::app_title(app, app, app, false),
            "\u25CB Idle \u2014 demo 2 \u00B7 fix the parser \u2014 Velbrin");

  // Cards carry the place and the number without the part after the dot, so only that much is
  // compared.
  std::vector<std::string> cards;
  for (const agent_state::SessionRow& row : build_session_rows(app, app, app))
    cards.push_back(agents::agent_card_title(row));
  EXPECT_EQ(cards, (std::vector<std::string>{"demo", "demo 2"}));
}

}  // namespace
}  // namespace velbrin::panes
