/*
 * Builds small app states by hand and checks what is derived from their panes: picker rows, labels
 * of the other panes, the session id a pane shows, and the opening of a session by id. Sessions
 * enter through insert, and the expectations rely on the ids counting up from 0 in insertion
 * order, so reordering the inserts changes the expected rows. One case needs a real shell, because
 * its lookup goes by the child's process id.
 */
#include "handlers/session_lists.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../support/shell_pane.h"
#include "actions/dock_actions.h"
#include "live_share/state.h"
#include "testing/temp_folder.h"

namespace velbrin::handlers {
namespace {

using pane_table::SessionKind;

pane_table::PaneSession session_of(SessionKind kind, std::optional<std::string> cwd,
                                   std::string label = "title") {
  return pane_table::PaneSession{.label = std::move(label), .cwd = std::move(cwd), .kind = kind};
}

TEST(SessionLists, PickerRowsNameTheFolderTheKindAndTheRelay) {
  app::App app;
  pane_table::PaneSession joined = session_of(SessionKind::ClaudeCode, "/srv/shop");
  // A relay state made from empty arguments is enough to add the relay part to the kind text.
  joined.relay = live_share::make_relay_state({}, {});
  app.panes.insert(std::move(joined));
  // The trailing slash must not give an empty name: "/home/u/app/" is listed as "app".
  pane_table::PaneSession resumed = session_of(SessionKind::Codex, "/home/u/app/");
  resumed.launch_session_id = "c-7";
  app.panes.insert(std::move(resumed));
  // With no folder to name, the row falls back to the label, "zsh".
  pane_table::PaneSession unnamed = session_of(SessionKind::Shell, std::nullopt, "zsh");
  // An empty launch id is listed as no id at all, the same as one never set.
  unnamed.launch_session_id = "";
  app.panes.insert(std::move(unnamed));

  EXPECT_EQ(session_picker_rows(app, std::nullopt),
            (std::vector<SessionPickerRow>{
                {"shop", std::nullopt, "Claude Code · Live Share relay", dock::PaneId{0}},
                {"app", "c-7", "Codex", dock::PaneId{1}},
                {"zsh", std::nullopt, "Shell", dock::PaneId{2}},
            }));
}

TEST(SessionLists, OtherLocalPanesLeaveOutTheExcludedOne) {
  pane_table::PaneTable panes;
  panes.insert(session_of(SessionKind::OpenCode, "/work/api"));
  const dock::PaneId excluded = panes.insert(session_of(SessionKind::Shell, "/work/web"));
  // The root has no last component to show, so its label keeps the slash itself.
  panes.insert(session_of(SessionKind::Shell, "/"));
  EXPECT_EQ(other_local_pane_labels(panes, excluded),
            (std::vector<PaneLabel>{{"OpenCode · api", dock::PaneId{0}}, {"Shell · /", dock::PaneId{2}}}));
}

TEST(SessionLists, AClaudeCodePaneShowsTheSessionOfItsProcessFile) {
  test_support::ShellPane shell;
  pane_table::PaneSession session = *shell.app.panes.remove(shell.pane);
  session.kind = SessionKind::ClaudeCode;
  session.launch_session_id = "launched";
  const std::uint32_t pid = session.child->process_id().value();
  // The pane was removed above to be changed; it must get its old id back, or the lookups through
  // shell.pane below would miss it.
  ASSERT_EQ(shell.app.panes.insert(std::move(session)), shell.pane);

  testing_support::TempFolder config;
  EXPECT_EQ(pane_agent_session_id(*shell.app.panes.find(shell.pane), config.path()), "launched")
      << "no process file: the launch's id";
  std::filesystem::create_directories(config.path() / "sessions");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next lookup reads it.
  std::ofstream(config.path() / "sessions" / (std::to_string(pid) + ".json"))
      << R"({"sessionId":"live-1","pid":)" << pid << "}";
  EXPECT_EQ(pane_agent_session_id(*shell.app.panes.find(shell.pane), config.path()), "live-1");
}

TEST(SessionLists, OpeningASessionByIdRevealsThePaneShowingIt) {
  app::App app;
  app::handle_window_opened(app, app::WindowOpened{std::nullopt, app::WindowId{1}, app::WindowKind::Main});
  app::handle_window_opened(app,
                            app::WindowOpened{std::nullopt, app::WindowId{2}, app::WindowKind::Detached});
  // Window 1 has the focus first, so that the later move to window 2 shows.
  app::handle_window_focused(app, app::WindowId{1});
  pane_table::PaneSession wanted = session_of(SessionKind::Codex, "/p");
  wanted.launch_session_id = "s-1";
  const dock::PaneId front = app.panes.insert(session_of(SessionKind::Shell, "/q"));
  const dock::PaneId back = app.panes.insert(std::move(wanted));
  // Held by reference, so the checks after the call see the changed dock.
  app::WindowState& detached = app.window_states.at(app::WindowId{2});
  const dock::NodeId group = *detached.dock.focused;
  detached.dock.insert_tab(group, 0, back);
  detached.dock.insert_tab(group, 1, front);
  ASSERT_EQ(detached.dock.tabs_of(group)->active, 1u);

  const app::Task shown = open_agent_session_by_id(app, "s-1", std::nullopt, std::nullopt);
  EXPECT_EQ(detached.dock.tabs_of(group)->active, 0u) << "its background tab is selected";
  EXPECT_EQ(app.last_focused_window, app::WindowId{2});
  ASSERT_EQ(shown.items.size(), 1u);
  EXPECT_EQ(std::get<app::ActionItem>(shown.items[0]).action,
            app::ToolkitAction(app::FocusWindow{app::WindowId{2}}));
  EXPECT_FALSE(app.status_notice);

  // A session shown by no pane yields no task; the reason is left in status_notice.
  EXPECT_TRUE(open_agent_session_by_id(app, "other", std::nullopt, std::nullopt).items.empty());
  EXPECT_EQ(app.status_notice->text, "no focused session to open from");
  // Naming a source pane gets past the first refusal and reaches the next one.
  open_agent_session_by_id(app, "other", front, std::nullopt);
  EXPECT_EQ(app.status_notice->text, "can't open session: missing launch context");
}

}  // namespace
}  // namespace velbrin::handlers
