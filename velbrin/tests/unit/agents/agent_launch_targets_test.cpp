/*
 * Checks three decisions around a launch: which target a pane gets from its project, how many
 * cells fit in its window, and which status messages should follow. The functions are called
 * directly on values and a hand-built App, so no agent program is started. The first two work
 * through tables of cases, and the last switches one window's side panel between calls.
 */
#include <gtest/gtest.h>

#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/launches.h"
#include "agents/status/messages.h"
#include "app/window_bookkeeping.h"
#include "panes/initial_size.h"

namespace velbrin::agents {
namespace {

namespace lt = pane_table::launch_target;
namespace target = projects::target;

// Local and WSL panes drop the project's folder, while SSH panes keep folder and port. A user made
// up only of blanks counts as none and gives plain "box", but padding around a real name is kept,
// so " ann " becomes " ann @box".
TEST(LaunchTargetForProject, EachProjectTargetGivesItsPaneTarget) {
  struct Case {
    const char* name;
    std::optional<agent_state::LaunchProject> project;
    pane_table::LaunchTarget expected;
  };
  const Case cases[] = {
      {"no project", std::nullopt, lt::Local{}},
      {"local project keeps no folder", agent_state::LaunchProject{"p", "/w", target::Local{}}, lt::Local{}},
      {"wsl", agent_state::LaunchProject{"p", "/w", target::Wsl{"Debian"}}, lt::Wsl{"Debian"}},
      {"ssh user joined", agent_state::LaunchProject{"p", "/srv/w", target::Ssh{"box", "ann", 2222}},
       lt::Ssh{"ann@box", "/srv/w", 2222}},
      {"ssh empty user", agent_state::LaunchProject{"p", "/srv/w", target::Ssh{"box", "", std::nullopt}},
       lt::Ssh{"box", "/srv/w", std::nullopt}},
      {"ssh blank user", agent_state::LaunchProject{"p", "/srv/w", target::Ssh{"box", " \t", std::nullopt}},
       lt::Ssh{"box", "/srv/w", std::nullopt}},
      {"ssh padded user kept as stored",
       agent_state::LaunchProject{"p", "/srv/w", target::Ssh{"box", " ann ", 22}},
       lt::Ssh{" ann @box", "/srv/w", 22}},
  };
  for (const Case& c : cases) EXPECT_EQ(launch_target_for_project(c.project), c.expected) << c.name;
}

// Division rounds down: 1178 / 8 gives 147 columns and 709 / 16 gives 44 rows. A detached window
// does not lose the 44 for the rail, so 1222 / 8 gives 152. A cell size of zero, or cells too
// large for even one to fit, gives no grid.
TEST(PaneGridForWindow, TheGivenSizeLessTheWindowsChrome) {
  struct Case {
    const char* name;
    runtime::WindowKind kind;
    bool panel_collapsed;
    element::Size size;
    element::Size cell;
    std::optional<pane_state::GridSize> expected;
  };
  const Case cases[] = {
      // (1230 - 44 - 8) / 8 and (800 - 91) / 16.
      {"rail only", runtime::WindowKind::Main, true, {1230, 800}, {8, 16}, pane_state::GridSize{147, 44}},
      {"detached has no sidebar",
       runtime::WindowKind::Detached,
       false,
       {1230, 800},
       {8, 16},
       pane_state::GridSize{152, 44}},
      {"tiny window keeps the minimum extents",
       runtime::WindowKind::Detached,
       false,
       {10, 10},
       {8, 16},
       pane_state::GridSize{10, 5}},
      {"cells larger than the window",
       runtime::WindowKind::Detached,
       false,
       {10, 10},
       {100, 100},
       std::nullopt},
      {"no cell size yet", runtime::WindowKind::Main, true, {1230, 800}, {0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    app::App app;
    app.cell_size = c.cell;
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, {4}, c.kind});
    // Set after opening, since the window's state exists only from then on. The detached cases
    // leave the panel open to show that it takes no width there.
    app.window_states.at({4}).side_panel_collapsed = c.panel_collapsed;
    EXPECT_EQ(panes::pane_grid_for_window(app, app, {4}, c.size.width, c.size.height), c.expected) << c.name;
  }
  app::App app;
  app.cell_size = {8, 16};
  // Window 9 was never opened, and the answer is an empty result, not an exception.
  EXPECT_EQ(panes::pane_grid_for_window(app, app, {9}, 1230, 800), std::nullopt) << "unknown window";
}

TEST(DockRefreshTask, PollsThePlaceOfTheLaunchWhileTheAgentDockShows) {
  app::App app;
  app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, {1}, runtime::WindowKind::Main});
  runtime::WindowState& window = app.window_states.at({1});
  window.side_panel_collapsed = false;
  window.side_panel_view = runtime::SidePanelView::AgentDock;
  // std::get throws for any other kind of item, so this also checks that each one is a message
  // ready to deliver.
  auto messages_of = [&](const pane_table::LaunchTarget& where) {
    std::vector<runtime::AppMessage> messages;
    for (const runtime::TaskItem& item : dock_refresh_task(app, where).items)
      messages.push_back(std::get<runtime::ReadyMessage>(item).message);
    return messages;
  };
  using Messages = std::vector<runtime::AppMessage>;
  EXPECT_EQ(messages_of(lt::Local{}), Messages{PollLocalAgentStatus{}});
  // A new SSH agent pane is also asked about once, before the status stream's first period.
  EXPECT_EQ(messages_of(lt::Ssh{"h", "/", std::nullopt}),
            (Messages{RefreshRemoteDockStats{}, PollRemoteSessionStatus{}}));
  // WSL launches ask for nothing even while the dock is showing.
  EXPECT_EQ(messages_of(lt::Wsl{"Debian"}), Messages{});
  // window refers to the app's own state, so the next call sees the change: the local launch that
  // gave one poll above now gives none.
  window.side_panel_view = runtime::SidePanelView::Projects;
  EXPECT_EQ(messages_of(lt::Local{}), Messages{}) << "no window shows the agent dock";
}

}  // namespace
}  // namespace velbrin::agents
