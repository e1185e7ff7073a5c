#include "panes/session_lists.h"
#include "agents/session_by_id.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "../../support/shell_pane.h"
#include "agents/launcher/agent_session_launch.h"
#include "app/window_content.h"
#include "pane_table/agent_session_id.h"
#include "runtime/dock_actions.h"
#include "share_state/state.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::panes {
namespace {

using pane_table::SessionKind;

// Sets only the label, folder and kind; a test adds the relay, launch target, launch id or end
// flag it needs before the session is moved into the table.
pane_table::PaneSession session_of(SessionKind kind, std::optional<std::string> cwd,
                                   std::string label = "title") {
  return pane_table::PaneSession{.label = std::move(label), .cwd = std::move(cwd), .kind = kind};
}

// The title is the last part of the folder, with a trailing slash ignored, so "/home/u/app/" gives
// "app". Only the session without a folder falls back to its label, "zsh".
TEST(SessionLists, PickerRowsNameTheFolderTheKindAndTheRelay) {
  app::App app;
  pane_table::PaneSession joined = session_of(SessionKind::ClaudeCode, "/srv/shop");
  joined.relay = share_state::make_relay_state({}, {});
  app.panes.insert(std::move(joined));
  pane_table::PaneSession resumed = session_of(SessionKind::Codex, "/home/u/app/");
  resumed.launch_session_id = "c-7";
  app.panes.insert(std::move(resumed));
  pane_table::PaneSession unnamed = session_of(SessionKind::Shell, std::nullopt, "zsh");
  // An empty launch id counts as no id: the row expects nullopt, not an empty string.
  unnamed.launch_session_id = "";
  app.panes.insert(std::move(unnamed));

  // A new table hands out pane ids from 0 in the order of the inserts, which is why the rows can
  // be written with fixed ids.
  EXPECT_EQ(session_picker_rows(app, app, std::nullopt),
            (std::vector<SessionPickerRow>{
                {"shop", std::nullopt, "Claude Code · Live Share relay", dock::PaneId{0}},
                {"app", "c-7", "Codex", dock::PaneId{1}},
                {"zsh", std::nullopt, "Shell", dock::PaneId{2}},
            }));
}

TEST(SessionLists, PickerRowsOfOneFolderAreNumberedAsTheirTabs) {
  app::App app;
  app.panes.insert(session_of(SessionKind::Shell, "/home/u"));
  app.panes.insert(session_of(SessionKind::Shell, "/home/u/"));
  // Another folder with the same last part. It still becomes "u 3", since the number serves to
  // tell equal titles apart and not equal paths.
  app.panes.insert(session_of(SessionKind::Shell, "/srv/u"));
  std::vector<std::string> titles;
  for (const SessionPickerRow& row : session_picker_rows(app, app, std::nullopt)) titles.push_back(row.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"u", "u 2", "u 3"}));
}

TEST(SessionLists, PickerRowsOfSshSessionsNameTheRemoteFolderAndTheHost) {
  app::App app;
  // The session's own folder is set to something else on purpose: the row must take "api" from the
  // target's "/srv/api", not "me" from here.
  pane_table::PaneSession remote = session_of(SessionKind::Codex, "/home/me");
  remote.launch_target = pane_table::launch_target::Ssh{"h", "/srv/api", std::nullopt};
  app.panes.insert(std::move(remote));
  pane_table::PaneSession with_user = session_of(SessionKind::ClaudeCode, std::nullopt);
  // The user and the port are left out of the row, so "ann@box" with 2222 shows as "box". The
  // remote folder "/" has no last part and gives an empty title; the label "title" does not step
  // in.
  with_user.launch_target = pane_table::launch_target::Ssh{"ann@box", "/", 2222};
  // The relay goes unmentioned in the expected row, where the host takes the place of the relay
  // text.
  with_user.relay = share_state::make_relay_state({}, {});
  app.panes.insert(std::move(with_user));

  EXPECT_EQ(session_picker_rows(app, app, std::nullopt),
            (std::vector<SessionPickerRow>{
                {"api", std::nullopt, "Codex · ssh · h", dock::PaneId{0}},
                {"", std::nullopt, "Claude Code · ssh · box", dock::PaneId{1}},
            }));
}

// Of the seven panes, ids 0 to 6, three remain: 1 is the excluded one, 3 runs in WSL, 4 over SSH,
// and 6 has ended.
TEST(SessionLists, OtherLocalPanesLeaveOutTheExcludedOneRemoteOnesAndEndedOnes) {
  pane_table::PaneTable panes;
  panes.insert(session_of(SessionKind::OpenCode, "/work/api"));
  const dock::PaneId excluded = panes.insert(session_of(SessionKind::Shell, "/work/web"));
  // The root folder is shown as "/" in these labels, unlike the empty title it gives in the
  // picker's SSH row.
  panes.insert(session_of(SessionKind::Shell, "/"));
  pane_table::PaneSession in_wsl = session_of(SessionKind::Codex, "/work/wsl");
  in_wsl.launch_target = pane_table::launch_target::Wsl{"Debian"};
  panes.insert(std::move(in_wsl));
  pane_table::PaneSession over_ssh = session_of(SessionKind::Codex, "/work/ssh");
  over_ssh.launch_target = pane_table::launch_target::Ssh{"h", "/srv", std::nullopt};
  panes.insert(std::move(over_ssh));
  pane_table::PaneSession here = session_of(SessionKind::ClaudeCode, "/work/here");
  // An explicit Local target must be treated like a session with no launch target at all.
  here.launch_target = pane_table::launch_target::Local{};
  panes.insert(std::move(here));
  pane_table::PaneSession ended = session_of(SessionKind::Codex, "/work/ended");
  // The exit flag alone marks the session as ended; the pane is still in the table when the labels
  // are built.
  ended.exited->store(true);
  panes.insert(std::move(ended));
  EXPECT_EQ(other_local_pane_labels(panes, excluded),
            (std::vector<PaneLabel>{{"OpenCode · api", dock::PaneId{0}},
                                    {"Shell · /", dock::PaneId{2}},
                                    {"Claude Code · here", dock::PaneId{5}}}));
}

TEST(SessionLists, AClaudeCodePaneShowsTheSessionOfItsProcessFile) {
  test_support::ShellPane shell;
  // The session is taken out, changed and put back. The freed slot is used again, so shell.pane
  // stays a valid id, and the assertion on the insert guards that.
  pane_table::PaneSession session = *shell.app.panes.remove(shell.pane);
  session.kind = SessionKind::ClaudeCode;
  session.launch_session_id = "launched";
  // Read before the move below; the process file is named after this pid.
  const std::uint32_t pid = session.child->process_id().value();
  ASSERT_EQ(shell.app.panes.insert(std::move(session)), shell.pane);

  testing_support::TempFolder config;
  EXPECT_EQ(pane_table::pane_agent_session_id(*shell.app.panes.find(shell.pane), config.path()), "launched")
      << "no process file: the launch's id";
  // The process file is sessions/<pid>.json under the config folder. Once it is there, its
  // sessionId wins over the id the session was launched with.
  std::filesystem::create_directories(config.path() / "sessions");
  std::ofstream(config.path() / "sessions" / (std::to_string(pid) + ".json"))
      << R"({"sessionId":"live-1","pid":)" << pid << "}";
  EXPECT_EQ(pane_table::pane_agent_session_id(*shell.app.panes.find(shell.pane), config.path()), "live-1");
}

TEST(SessionLists, OpeningASessionByIdRevealsThePaneShowingIt) {
  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{2}, runtime::WindowKind::Detached});
  // Focus starts on window 1, so that finding window 2 as the last focused one afterwards proves
  // that the call moved it.
  app::handle_window_focused(app, runtime::WindowId{1});
  pane_table::PaneSession wanted = session_of(SessionKind::Codex, "/p");
  wanted.launch_session_id = "s-1";
  const dock::PaneId front = app.panes.insert(session_of(SessionKind::Shell, "/q"));
  const dock::PaneId back = app.panes.insert(std::move(wanted));
  runtime::WindowState& detached = app.window_states.at(runtime::WindowId{2});
  const dock::NodeId group = *detached.dock.focused;
  // Inserting a tab also selects it. With front inserted last, back lies in the background at
  // index 0, which is the state the test needs.
  detached.dock.insert_tab(group, 0, back);
  detached.dock.insert_tab(group, 1, front);
  ASSERT_EQ(detached.dock.tabs_of(group)->active, 1u);

  const runtime::Task shown =
      agents::open_agent_session_by_id(app, app, app, app, app, app, app::window_content(app), "s-1",
                                       std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(detached.dock.tabs_of(group)->active, 0u) << "its background tab is selected";
  EXPECT_EQ(app.last_focused_window, runtime::WindowId{2});
  // The toolkit's own focus change is not done in the call but handed back as the single action of
  // the task.
  ASSERT_EQ(shown.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(shown.items[0]).action,
            runtime::ToolkitAction(runtime::FocusWindow{runtime::WindowId{2}}));
  EXPECT_FALSE(app.status_notice);

  // No pane shows "other" and no pane is given to start from, so nothing is launched and the only
  // result is a notice.
  EXPECT_TRUE(agents::open_agent_session_by_id(app, app, app, app, app, app, app::window_content(app),
                                               "other", std::nullopt, std::nullopt, std::nullopt)
                  .items.empty());
  EXPECT_EQ(app.status_notice->text, "no focused session to open from");
  // Here a pane is given, but front was put into the table by hand and has no launch details to
  // copy, so a different notice appears.
  agents::open_agent_session_by_id(app, app, app, app, app, app, app::window_content(app), "other", front,
                                   std::nullopt, std::nullopt);
  EXPECT_EQ(app.status_notice->text, "can't open session: missing launch context");
}

// Stand-in claude and codex first on PATH: each records its folder and arguments, then waits.
class RecordingAgents {
 public:
  // The scripts' folder comes first so that it hides installed agents; /usr/bin and /bin stay
  // because the scripts need sh, mv and cat.
  RecordingAgents() : path_("PATH", bin_.path().string() + ":/usr/bin:/bin") {
    for (const char* program : {"claude", "codex"}) {
      // The record is written to a .tmp file and then renamed, so a reader that sees the .txt file
      // sees all of it. The final cat keeps the process alive while its input stays open.
      std::ofstream(bin_.path() / program) << "#!/bin/sh\n{ printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do "
                                              "printf 'arg=%s\\n' \"$a\"; done; }"
                                              " > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.txt\"\nexec cat\n";
      ::chmod((bin_.path() / program).c_str(), 0755);
    }
  }
  // Waits for the file, as the agent starts on its own time. On a timeout the fixed text makes the
  // comparison in the test fail with a readable value.
  std::string record(const char* program) const {
    const auto file = bin_.path() / (std::string(program) + ".txt");
    if (!testing_support::eventually([&] { return std::filesystem::exists(file); })) return "(not started)";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
  }
  // Waits for the program's record and drops it, so the next start writes a fresh one.
  void forget(const char* program) const {
    // Called only for its wait. Removing the file before the script had written it would let the
    // old record appear later and pass for the next start.
    record(program);
    std::filesystem::remove(bin_.path() / (std::string(program) + ".txt"));
  }

 private:
  // Must stay declared before path_: members are initialised in this order, and the PATH value is
  // built from bin_.path().
  testing_support::TempFolder bin_;
  testing_support::ScopedVariable path_;
};

// A session no pane shows starts again the way the focused pane was launched: in its project,
// with its agent unless another is asked for, docked beside it.
TEST(SessionLists, OpeningASessionNoPaneShowsResumesItLikeTheFocusedPane) {
  // Created first, so that PATH already points at the scripts when the first agent is launched.
  RecordingAgents agents;
  testing_support::TempFolder work;
  app::App app;
  app::handle_window_opened(
      app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
  app::handle_window_focused(app, runtime::WindowId{1});
  const pane_table::PaneProject here{"Here", work.path().string(), projects::target::Local{}};
  // This launch supplies the pane that the later calls copy their project and agent from.
  const auto from = agents::launch_agent_for_project(app, app, app, app, app::window_content(app),
                                                     session::AgentKind::Codex, here, std::nullopt);
  ASSERT_TRUE(from.has_value());
  agents.forget("codex");

  // No agent is named, so the one of the given pane, Codex, is used again.
  const runtime::Task quiet = agents::open_agent_session_by_id(
      app, app, app, app, app, app, app::window_content(app), "sess-9", *from, std::nullopt, std::nullopt);
  EXPECT_TRUE(quiet.empty()) << "no window shows the agent dock";
  EXPECT_EQ(agents.record("codex"),
            "cwd=" + work.path().string() + "\narg=--no-alt-screen\narg=resume\narg=sess-9\n");
  const runtime::WindowState& window = app.window_states.at(runtime::WindowId{1});
  // The resumed pane joins the group of the pane it was started from, as its second and selected
  // tab.
  const dock::TabsView tabs = *window.dock.tabs_of(*window.dock.focused);
  ASSERT_EQ(tabs.panes.size(), 2u);
  const pane_table::PaneSession& resumed = *app.panes.find(tabs.panes[1]);
  EXPECT_EQ(tabs.active, 1u);
  EXPECT_EQ(resumed.launch_session_id, "sess-9");
  EXPECT_EQ(resumed.project, here);

  // With the agent dock on show, the next call returns a message that asks for a status poll,
  // where the call before returned an empty task.
  runtime::WindowState& shown = app.window_states.at(runtime::WindowId{1});
  shown.side_panel_collapsed = false;
  shown.side_panel_view = runtime::SidePanelView::AgentDock;
  // The agent named here wins over the given pane's Codex, while the project folder still comes
  // from that pane. Claude Code receives the id through its own form of arguments.
  const runtime::Task poll =
      agents::open_agent_session_by_id(app, app, app, app, app, app, app::window_content(app), "sess-10",
                                       *from, session::AgentKind::ClaudeCode, std::nullopt);
  EXPECT_EQ(agents.record("claude"), "cwd=" + work.path().string() + "\narg=--resume\narg=sess-10\n");
  ASSERT_EQ(poll.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ReadyMessage>(poll.items[0]).message,
            runtime::AppMessage(agents::PollLocalAgentStatus{}));

  // "sess-9" is now the launch id of a live pane, so the call needs no pane to start from and the
  // count must not grow.
  const std::size_t panes = app.panes.live_count();
  agents::open_agent_session_by_id(app, app, app, app, app, app, app::window_content(app), "sess-9",
                                   std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(app.panes.live_count(), panes) << "a session a pane shows is revealed, not started again";
}

}  // namespace
}  // namespace velbrin::panes
