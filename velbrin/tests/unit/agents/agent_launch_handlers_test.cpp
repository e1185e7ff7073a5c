#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "../../support/recording_programs.h"
#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/panel.h"
#include "agents/status/remote_session_status.h"
#include "app/app_update.h"
#include "app/session_close_record.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "app_boot/boot_catalog.h"
#include "project_view/claude_code/claude_store.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"
#include "testing/eventually.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"
#include "vt/screen_text.h"

namespace velbrin::agents {
namespace {

using testing_support::eventually;
using testing_support::RecordingPrograms;
using testing_support::ScopedVariable;
using testing_support::TempFolder;
namespace target = projects::target;

// Stand-ins for the agent programs, wsl.exe and ssh first on PATH: each records its folder, its
// arguments and the inline-view variable; the agents then read their input, ssh ends at once like a
// connection that drops.
constexpr std::string_view kFolderArgsAndInline =
    "printf 'cwd=%s\\n' \"$PWD\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; "
    "printf 'inline=%s\\n' \"${CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN-}\"";

std::string_view then_for(std::string_view program) { return program == "ssh" ? "exit 0" : "exec cat"; }

// A focused main window with the launcher open, stores in a temporary folder and a small catalog.
struct Desk {
  RecordingPrograms programs{
      {"claude", "codex", "opencode", "wsl.exe", "ssh"}, kFolderArgsAndInline, then_for};
  TempFolder data;
  TempFolder work;
  app::App app;
  app::UpdateContext context;

  Desk() {
    // The window has to be opened before it is focused; tabs() and many tests then look it up as
    // WindowId 1.
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    // Both stores point into the temporary folder, so a load sees just what the test seeded or the
    // handlers wrote.
    app.recent_launch_store = data.path() / "recent_sessions.json";
    app.recent_location_store = data.path() / "recent_locations.json";
    std::filesystem::create_directories(work.path() / "alpha");
    std::filesystem::create_directories(work.path() / "beta");
    // Two projects share the name "Alpha" but differ in identifier and folder. A launch for id-b
    // must run in beta, while a lookup by the name alone must pick the first, alpha; a mix-up of
    // the two keys shows in the recorded cwd.
    app.project_catalog.projects = {
        {projects::catalog_target::Local{}, "id-a", "Alpha", folder("alpha")},
        {projects::catalog_target::Local{}, "id-b", "Alpha", folder("beta")},
        {projects::catalog_target::Ssh{"host-1"}, "id-r", "Remote", "/srv/remote"},
    };
    // The host's identifier links it to the Remote project: id-r names host-1, which resolves to
    // user ann on box, port 2222.
    app.project_catalog.ssh_hosts = {{"host-1", "box", projects::connection::Direct{"box", "ann", 2222}}};
    // The entries are derived from the catalog, so this has to follow the lines that fill in its
    // projects and hosts.
    app.project_entries = app_boot::project_entries(app.project_catalog);
    // The launcher starts out shown, so a test can tell whether a message closed it or left it
    // open.
    app.launcher.visible = agent_state::LauncherKind::New;
  }
  std::string folder(std::string_view name) const { return (work.path() / name).string(); }
  // The returned task is handed back and not run here: follow-up messages in it are inspected or
  // dropped by the test, and have no effect on app.
  runtime::Task send(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  // Needs window 1 to exist and to have a focused tab group, as both are dereferenced unchecked.
  // Tests that reset the focus must not call it. Call it again after each message to see the new
  // tabs.
  dock::TabsView tabs() const {
    const runtime::WindowState& window = app.window_states.at(runtime::WindowId{1});
    return *window.dock.tabs_of(*window.dock.focused);
  }
  // Writes straight to the store file, without a pane or a process, as if an earlier run had left
  // the launch there.
  void add_launch(stores::RecentLaunch launch) { stores::add_recent_launch(app.recent_launch_store, launch); }
};

TEST(LaunchAgentInFolder, StartsTheAgentInTheFolderAndRemembersTheLocation) {
  Desk desk;
  // The trailing slash tells two values apart: the program reports its folder without it, while
  // the remembered location keeps the path exactly as it was given.
  const std::string folder = desk.folder("alpha") + "/";
  const runtime::Task task =
      desk.send(LaunchAgentInFolder{folder, target::Local{}, session::AgentKind::ClaudeCode});

  EXPECT_FALSE(desk.app.launcher.shown());
  EXPECT_TRUE(task.empty()) << "no window shows the agent dock";
  // The whole record is compared, so the absence of "arg=" lines proves that claude got no
  // arguments. The value 1 shows that its inline view is asked for through the environment.
  EXPECT_EQ(desk.programs.record("claude"), "cwd=" + desk.folder("alpha") + "\ninline=1\n");
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  const pane_table::PaneSession& pane = *desk.app.panes.find(desk.tabs().panes[0]);
  EXPECT_EQ(pane.label, "Claude Code");
  EXPECT_EQ(pane.kind, pane_table::SessionKind::ClaudeCode);
  EXPECT_EQ(pane.launch_target, pane_table::LaunchTarget(pane_table::launch_target::Local{}));
  const auto locations = stores::load_recent_locations(desk.app.recent_location_store);
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0].path, folder);
  EXPECT_EQ(locations[0].agent, "claude");
  // A launch by folder belongs to no project, so the pane gets no project entry.
  EXPECT_TRUE(desk.app.project_launches.empty());
}

TEST(LaunchAgentInFolder, AWslLocationRunsThroughWslAndAsksForNoRefresh) {
  Desk desk;
  // The agent dock is made visible so that the empty task below comes from the WSL target and not,
  // as in the test before, from a hidden dock.
  runtime::WindowState& window = desk.app.window_states.at(runtime::WindowId{1});
  window.side_panel_collapsed = false;
  window.side_panel_view = runtime::SidePanelView::AgentDock;
  const runtime::Task task =
      desk.send(LaunchAgentInFolder{"/home/ann/src", target::Wsl{"Debian"}, session::AgentKind::Codex});
  EXPECT_TRUE(task.empty());
  const std::string record = desk.programs.record("wsl.exe");
  // Each argument is recorded on its own line, so one search for the joined lines checks both
  // order and adjacency: distribution, folder, then the "--" that ends wsl.exe's own options.
  EXPECT_NE(record.find("arg=-d\narg=Debian\narg=--cd\narg=/home/ann/src\narg=--\n"), std::string::npos)
      << record;
  // Codex is asked for the inline view by a switch, not by the variable, which therefore stays
  // empty.
  EXPECT_NE(record.find("arg=codex\narg=--no-alt-screen\ninline=\n"), std::string::npos) << record;
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  EXPECT_FALSE(desk.app.codex_watch_table.contains(desk.tabs().panes[0])) << "WSL sessions are not watched";
}

TEST(LaunchAgentInFolder, AnSshLocationRunsTheAgentThroughTheSshClient) {
  Desk desk;
  desk.app.keep_agent_pane_on_exit = false;
  runtime::WindowState& window = desk.app.window_states.at(runtime::WindowId{1});
  window.side_panel_collapsed = false;
  window.side_panel_view = runtime::SidePanelView::AgentDock;
  const runtime::Task task = desk.send(
      LaunchAgentInFolder{"/srv/app", target::Ssh{"box", "ann", 2222}, session::AgentKind::ClaudeCode});
  // Both the count and the order are fixed: the dock's figures are refreshed first, then the
  // session status is polled.
  ASSERT_EQ(task.items.size(), 2u);
  EXPECT_EQ(std::get<runtime::ReadyMessage>(task.items[0]).message,
            runtime::AppMessage(RefreshRemoteDockStats{}));
  EXPECT_EQ(std::get<runtime::ReadyMessage>(task.items[1]).message,
            runtime::AppMessage(PollRemoteSessionStatus{}));
  // User and host are joined into one argument, ann@box, and the port travels as an argument of
  // its own.
  const std::string record = desk.programs.record("ssh");
  EXPECT_NE(record.find("arg=ann@box\n"), std::string::npos) << record;
  EXPECT_NE(record.find("arg=2222\n"), std::string::npos) << record;
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  const pane_table::PaneSession& pane = *desk.app.panes.find(desk.tabs().panes[0]);
  EXPECT_EQ(pane.launch_target,
            pane_table::LaunchTarget(pane_table::launch_target::Ssh{"ann@box", "/srv/app", 2222}));
  // The connection ended: the pane says so.
  EXPECT_TRUE(eventually([&] {
    // The notice comes only after the child has ended, hence the polling. The mutex is held for
    // the whole scan so the rows belong to one state of the screen, and the text has to fit on a
    // single row to be found.
    auto screen = pane.terminal->screen();
    std::lock_guard lock(screen->mutex);
    for (std::uint16_t row = 0; row < screen->screen.rows; ++row) {
      if (vt::screen_row_text(screen->screen, row).find("SSH connection to ann@box closed") !=
          std::string::npos)
        return true;
    }
    return false;
  }));
}

// However the start fails, the folder is not remembered and the status bar says so, and why.
TEST(LaunchAgentInFolder, AStartThatFailsSaysWhyInTheStatusBarAndRecordsNothing) {
  // Each case breaks a different step: the first has a tab group but no program to run, the second
  // has the program but no group to put it in.
  const struct {
    const char* name;
    const char* search_path;  // none: the stand-ins' own
    bool focused_group;
    const char* why;
  } cases[] = {
      {"agent program not on PATH", "/usr/bin:/bin", true,
       "claude: PTY spawn failed: program not found on PATH: claude"},
      {"no focused tab group", nullptr, false, "no tab group to open it in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    // Optional, so PATH is replaced only where a case names one. Being declared after desk, it
    // ends first, and the changes to the variable are undone in reverse order.
    std::optional<ScopedVariable> path;
    if (c.search_path) path.emplace("PATH", c.search_path);
    if (!c.focused_group) desk.app.window_states.at(runtime::WindowId{1}).dock.focused.reset();
    const runtime::Task task =
        desk.send(LaunchAgentInFolder{desk.folder("alpha"), target::Local{}, session::AgentKind::ClaudeCode});
    EXPECT_TRUE(task.empty());
    // The launcher closes even though the start failed, which is why the reason goes to the status
    // bar. A failed resume behaves differently and keeps an open launcher up.
    EXPECT_FALSE(desk.app.launcher.shown());
    EXPECT_EQ(desk.app.panes.live_count(), 0u);
    EXPECT_TRUE(stores::load_recent_locations(desk.app.recent_location_store).empty());
    EXPECT_FALSE(desk.programs.started("claude"));
    ASSERT_TRUE(desk.app.status_notice);
    // The notice is the cause, then ". ", then the fixed sentence, so a cause in the table must
    // not end in a full stop.
    EXPECT_EQ(desk.app.status_notice->text, std::string(c.why) + ". " + std::string(kProjectOpenFailed));
  }
}

// The identifier, not the name, is the key for the remembered agent. An identifier the catalog
// does not hold still starts the agent and is still remembered, but with an empty project name.
TEST(LaunchAgentInProject, RecordsTheProjectsAgentAndThePanesProject) {
  struct Case {
    const char* name;
    std::string project_id;
    session::AgentKind agent;
    std::string program;
    bool in_catalog;
    std::string project_name;
  };
  const std::vector<Case> cases{
      {"catalog project", "id-b", session::AgentKind::OpenCode, "opencode", true, "Alpha"},
      {"identifier not in the catalog", "gone", session::AgentKind::Codex, "codex", false, ""},
  };
  for (const Case& c : cases) {
    Desk desk;
    desk.send(LaunchAgentInProject{c.project_id, c.agent});
    const std::string record = desk.programs.record(c.program);
    EXPECT_NE(record, "(not started)") << c.name;
    // The folder is checked only for the catalog project, because an unknown identifier gives no
    // folder to compare. The first line of the record is the cwd, and id-b must give beta although
    // the first "Alpha" lives in alpha.
    if (c.in_catalog) {
      EXPECT_EQ(record.substr(0, record.find('\n')), "cwd=" + desk.folder("beta")) << c.name;
    }
    EXPECT_FALSE(desk.app.launcher.shown()) << c.name;
    ASSERT_EQ(desk.tabs().panes.size(), 1u) << c.name;
    const dock::PaneId pane = desk.tabs().panes[0];
    EXPECT_EQ(desk.app.last_agent_by_project.at(c.project_id), c.agent) << c.name;
    EXPECT_EQ(desk.app.project_launches.at(pane),
              (agent_state::ProjectLaunch{c.project_name, c.project_id, c.agent}))
        << c.name;
  }
}

// Follows the whole chain of lookups: id-r leads to host-1, whose direct connection gives ann@box
// and port 2222, while the folder /srv/remote comes from the project itself.
TEST(LaunchAgentInProject, AProjectOnACatalogHostRunsThroughThatHostsConnection) {
  Desk desk;
  desk.send(LaunchAgentInProject{"id-r", session::AgentKind::ClaudeCode});
  const std::string record = desk.programs.record("ssh");
  EXPECT_NE(record.find("arg=ann@box\n"), std::string::npos) << record;
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  const dock::PaneId pane = desk.tabs().panes[0];
  EXPECT_EQ(desk.app.panes.find(pane)->launch_target,
            pane_table::LaunchTarget(pane_table::launch_target::Ssh{"ann@box", "/srv/remote", 2222}));
  EXPECT_EQ(desk.app.project_launches.at(pane),
            (agent_state::ProjectLaunch{"Remote", "id-r", session::AgentKind::ClaudeCode}));
}

// Claude Code on a host is polled for the process the host's shell announced before the agent
// took it over, and the session id the agent printed: both are read from the pane's output. The
// output of an agent on this machine, or of another agent, is not searched for them.
TEST(LaunchAgentInProject, AClaudeAgentOnAHostIsPolledForWhatItsOutputNamed) {
  constexpr std::string_view kSession = "5d1c0b2a-3e4f-4a5b-8c6d-7e8f9a0b1c2d";
  struct Case {
    const char* name;
    std::string project_id;
    session::AgentKind agent;
    std::string program;
    bool polled;
  };
  const std::vector<Case> cases{
      {"Claude Code on the host", "id-r", session::AgentKind::ClaudeCode, "ssh", true},
      {"Claude Code here", "id-a", session::AgentKind::ClaudeCode, "claude", false},
      {"Codex on the host", "id-r", session::AgentKind::Codex, "ssh", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.app.window_states.at(runtime::WindowId{1}).side_panel_view = runtime::SidePanelView::AgentDock;
    const std::string announce =
        "printf '\\033]777;VELBRIN_REMOTE_PID=4321\\033\\\\'; printf 'session %s\\n' " +
        std::string(kSession) + "; exec cat";
    const RecordingPrograms announcing({"claude", "codex", "ssh"}, "true",
                                       [&](std::string_view) { return std::string_view(announce); });
    desk.send(LaunchAgentInProject{c.project_id, c.agent});
    ASSERT_NE(announcing.record(c.program), "(not started)");
    ASSERT_EQ(desk.tabs().panes.size(), 1u);
    const dock::PaneId pane = desk.tabs().panes[0];
    // The id in the output is not taken: it may be anything the agent shows, and the host's
    // process file names the session.
    const remote::ClaudeRemoteTarget expected{
        .host = "ann@box", .cwd = "/srv/remote", .remote_pid = 4321, .key = pane.value, .port = 2222};
    // The session line is printed after the process number, so once it is on the screen the number
    // has been sent too. Without this wait the cases that expect no polling could pass merely
    // because nothing had arrived yet.
    ASSERT_TRUE(eventually([&] {
      const auto screen = desk.app.panes.find(pane)->terminal->screen();
      std::lock_guard lock(screen->mutex);
      return vt::screen_contains_text(screen->screen, std::string("session ") + std::string(kSession));
    })) << "the agent's output did not arrive";
    // Builds the job anew on each call, so polling it sees the state change. The app is passed
    // twice because it serves as both of the states the function reads.
    const auto asked = [&] { return agents::session_status_job(desk.app, desk.app).claude_targets; };
    if (c.polled) {
      // Comparing with a one-element vector also rules out a second target for the same pane.
      EXPECT_TRUE(eventually([&] { return asked() == std::vector{expected}; }));
    } else {
      EXPECT_TRUE(asked().empty());
      EXPECT_EQ(desk.app.panes.find(pane)->session_state, nullptr);
    }
  }
}

// Calls the two launch functions directly, so the bare error is seen before a message handler adds
// its own wording. One app is passed for each of the state parameters.
TEST(AgentSessionLaunch, NeitherLaunchStartsWithoutAFocusedGroup) {
  Desk desk;
  desk.app.window_states.at(runtime::WindowId{1}).dock.focused.reset();
  const agent_state::LaunchProject project{"Alpha", desk.folder("alpha"), target::Local{}};
  EXPECT_EQ(
      launch_agent_session(desk.app, desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                           {session::AgentKind::ClaudeCode, "s-1"}, project)
          .error(),
      "no tab group to open it in");
  EXPECT_EQ(launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                     session::AgentKind::ClaudeCode, project, std::nullopt)
                .error(),
            "no tab group to open it in");
  // A refused launch must leave no trace: no pane, no placement for s-1, no stored launch and no
  // process. The focus therefore has to be checked before the program is started.
  EXPECT_EQ(desk.app.panes.live_count(), 0u);
  EXPECT_FALSE(desk.app.session_placements.contains("s-1"));
  EXPECT_TRUE(stores::load_recent_launches(desk.app.recent_launch_store).empty());
  EXPECT_FALSE(desk.programs.started("claude"));
}

// With fullscreen on, neither inline mechanism is used: no "arg=" line carries --no-alt-screen,
// and the variable stays empty. Unlike the WSL launch above, this local pane enters the watch
// table with a launch time.
TEST(LaunchAgentInProject, ANewCodexSessionIsWatchedAndTheFullscreenSettingDropsItsSwitch) {
  Desk desk;
  desk.app.codex_fullscreen = true;
  desk.send(LaunchAgentInProject{"id-a", session::AgentKind::Codex});
  EXPECT_EQ(desk.programs.record("codex"), "cwd=" + desk.folder("alpha") + "\ninline=\n");
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  const dock::PaneId pane = desk.tabs().panes[0];
  ASSERT_TRUE(desk.app.codex_watch_table.contains(pane));
  EXPECT_GT(desk.app.codex_watch_table.at(pane).launch.launched_at, 0);
}

// The store holds s-1 and the message asks for s-2, so no launch matches: no task, no pane, and
// the launcher closes.
TEST(ResumeRecentLaunch, ASessionNoLongerStoredOnlyClosesTheLauncher) {
  Desk desk;
  desk.add_launch({.project_name = "Alpha", .agent = "claude", .session_id = "s-1", .ts_ms = 1});
  EXPECT_TRUE(desk.send(ResumeRecentLaunch{"s-2"}).empty());
  EXPECT_FALSE(desk.app.launcher.shown());
  EXPECT_EQ(desk.app.panes.live_count(), 0u);
}

// The seeded launch has no project identifier, so the project is found by name, and the first
// "Alpha" gives the folder alpha. Each agent has its own way to resume, and an agent name that is
// not recognised is resumed as claude.
TEST(ResumeRecentLaunch, ResumesBySessionIdInTheFirstProjectOfThatName) {
  struct Case {
    const char* agent;
    std::vector<std::string> args;
    std::string program;
  };
  const Case cases[] = {
      {"claude", {"--resume", "s-1"}, "claude"},
      {"codex", {"--no-alt-screen", "resume", "s-1"}, "codex"},
      {"opencode", {"--session", "s-1"}, "opencode"},
      {"something else", {"--resume", "s-1"}, "claude"},
  };
  for (const Case& c : cases) {
    Desk desk;
    desk.add_launch({.project_name = "Alpha", .agent = c.agent, .session_id = "s-1", .ts_ms = 1});
    desk.send(ResumeRecentLaunch{"s-1"});
    // For codex this builds the cwd line followed by "arg=--no-alt-screen", "arg=resume" and
    // "arg=s-1", each on its own line, so extra or reordered arguments fail the comparison.
    std::string expected = "cwd=" + desk.folder("alpha") + "\n";
    for (const std::string& arg : c.args) expected += "arg=" + arg + "\n";
    const std::string record = desk.programs.record(c.program);
    // Cuts off the last line, since the inline variable differs between agents and is not the
    // subject here.
    EXPECT_EQ(record.substr(0, record.rfind("inline=")), expected) << c.agent;
    ASSERT_EQ(desk.tabs().panes.size(), 1u) << c.agent;
    const dock::PaneId pane = desk.tabs().panes[0];
    EXPECT_EQ(desk.app.panes.find(pane)->launch_session_id, "s-1") << c.agent;
    EXPECT_TRUE(desk.app.session_placements.contains("s-1")) << c.agent;
    // The project is still in the catalog: the launch is recorded again, newest first.
    const auto launches = stores::load_recent_launches(desk.app.recent_launch_store);
    ASSERT_FALSE(launches.empty()) << c.agent;
    EXPECT_EQ(launches[0].session_id, "s-1") << c.agent;
    // The seed carries time 1, so a larger time shows that the resume itself wrote the entry.
    EXPECT_GT(launches[0].ts_ms, 1) << c.agent;
  }
}

// The id follows --resume on the command line, where "-c" would be read as a switch of its own and
// an empty one names no session. Such ids are refused before a program starts, and the reason is
// shown in the launcher.
TEST(ResumeRecentLaunch, AStoredIdThatReadsAsAnOptionStartsNothing) {
  for (const std::string id : {"--dangerously-skip-permissions", "-c", ""}) {
    Desk desk;
    desk.add_launch({.project_name = "Alpha", .agent = "claude", .session_id = id, .ts_ms = 1});
    EXPECT_TRUE(desk.send(ResumeRecentLaunch{id}).empty()) << id;
    EXPECT_EQ(desk.app.panes.live_count(), 0u) << id;
    EXPECT_FALSE(desk.programs.started("claude")) << id;
    EXPECT_EQ(desk.app.launcher.failure, "not a session id") << id;
  }
}

// A session whose agent cannot start leaves the launcher open, saying why: the command that
// failed and its error. Asked for with the launcher closed (from the palette), the status bar
// says it; the closed launcher keeps no old failure.
TEST(ResumeRecentLaunch, ASessionWhoseAgentCannotStartSaysWhyWhereItWasAskedFor) {
  Desk desk;
  desk.add_launch({.project_name = "Alpha", .agent = "claude", .session_id = "s-1", .ts_ms = 1});
  std::filesystem::remove(desk.programs.folder() / "claude");
  ScopedVariable path("PATH", desk.programs.folder().string());
  const std::string why = "claude --resume s-1: PTY spawn failed: program not found on PATH: claude";

  EXPECT_TRUE(desk.send(ResumeRecentLaunch{"s-1"}).empty());
  EXPECT_TRUE(desk.app.launcher.shown());
  EXPECT_EQ(desk.app.launcher.failure, why);
  EXPECT_EQ(desk.app.panes.live_count(), 0u);
  // The reason appears in one place at a time: while the launcher is shown, the status bar stays
  // quiet.
  EXPECT_FALSE(desk.app.status_notice);

  // Closing clears the old failure, and the same request sent again now has to report through the
  // status bar.
  desk.app.launcher.close();
  EXPECT_FALSE(desk.app.launcher.failure);
  EXPECT_TRUE(desk.send(ResumeRecentLaunch{"s-1"}).empty());
  ASSERT_TRUE(desk.app.status_notice);
  EXPECT_EQ(desk.app.status_notice->text, why + ". " + std::string(kSessionOpenFailed));
}

TEST(ResumeRecentLaunch, AnOpenSessionIsBroughtForwardAndNeverStartedTwice) {
  Desk desk;
  desk.add_launch(
      {.project_id = "id-a", .project_name = "Alpha", .agent = "claude", .session_id = "s-1", .ts_ms = 1});
  desk.send(ResumeRecentLaunch{"s-1"});
  ASSERT_EQ(desk.app.panes.live_count(), 1u);
  // Another tab takes the front; resuming again selects the session's own tab.
  desk.send(LaunchAgentInProject{"id-b", session::AgentKind::OpenCode});
  ASSERT_EQ(desk.tabs().active, 1u);
  // The resumed session sits in tab 0 and OpenCode in tab 1. Resuming again moves the active tab
  // from 1 to 0, leaves two live panes, and returns a task with work in it.
  const runtime::Task shown = desk.send(ResumeRecentLaunch{"s-1"});
  EXPECT_EQ(desk.app.panes.live_count(), 2u);
  EXPECT_EQ(desk.tabs().active, 0u);
  EXPECT_FALSE(shown.empty());
}

// However a pane is known by a session id, the launcher shows the session as running there,
// Resume brings that pane forward instead of starting the session a second time, and closing the
// pane keeps the session for resume.
TEST(ResumeRecentLaunch, TheLauncherResumeAndCloseAgreeOnWhichPaneRunsASession) {
  struct Case {
    const char* name;
    std::function<void(app::App&, dock::PaneId)> know;
  };
  // Each case plants s-1 in just one of the three places a pane's session can be known from, so
  // each source has to be enough by itself.
  const Case cases[] = {
      {"resumed with it",
       [](app::App& app, dock::PaneId pane) { app.panes.find(pane)->launch_session_id = "s-1"; }},
      {"seen by the status poll",
       [](app::App& app, dock::PaneId pane) { app.pane_live_session_id[pane] = "s-1"; }},
      {"named by its last status",
       [](app::App& app, dock::PaneId pane) {
         app.pane_status[pane].identity = agent_state::SessionIdentity{"s-1"};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.add_launch(
        {.project_id = "id-a", .project_name = "Alpha", .agent = "codex", .session_id = "s-1", .ts_ms = 1});
    // Started as a new session, so the pane is not tied to s-1 until the case's function says so.
    desk.send(LaunchAgentInProject{"id-a", session::AgentKind::Codex});
    ASSERT_EQ(desk.tabs().panes.size(), 1u);
    const dock::PaneId pane = desk.tabs().panes[0];
    c.know(desk.app, pane);
    // This name is kept under the pane, not in the stored launch. The launcher row can show it
    // only if the session was matched to this pane.
    desk.app.claude_session_names[pane] = "named in the pane";
    desk.send(LaunchAgentInProject{"id-b", session::AgentKind::OpenCode});
    ASSERT_EQ(desk.tabs().active, 1u);

    refresh_recent_sessions(desk.app, desk.app, desk.app,
                            RecentPanelContext{.home = desk.data.path(), .now_ms = 2});
    ASSERT_TRUE(desk.app.launcher.rows);
    ASSERT_EQ(desk.app.launcher.rows->sessions.size(), 1u);
    EXPECT_EQ(desk.app.launcher.rows->sessions[0].name, "named in the pane") << "shown as running";

    EXPECT_FALSE(desk.send(ResumeRecentLaunch{"s-1"}).empty());
    EXPECT_EQ(desk.app.panes.live_count(), 2u) << "not started a second time";
    EXPECT_EQ(desk.tabs().active, 0u);

    ASSERT_TRUE(app::save_session_on_close(desk.app, pane).has_value());
    const auto launches = stores::load_recent_launches(desk.app.recent_launch_store);
    ASSERT_FALSE(launches.empty());
    EXPECT_EQ(launches[0].session_id, "s-1");
    // The seed has time 1 and the refresh ran at time 2, so a time above 2 can only come from the
    // close.
    EXPECT_GT(launches[0].ts_ms, 2) << "recorded on close";
  }
}

// A local Claude Code pane is known by the session its process names in Claude Code's own
// session file, whatever it was started with; the launcher, Resume and the close record all see it.
TEST(ResumeRecentLaunch, ClaudeCodesOwnSessionFileNamesTheRunningSessionEverywhere) {
  Desk desk;
  TempFolder home;
  // Both variables are set before the agent starts, so lookups through the environment end up in
  // the temporary home and not in the user's own folders.
  const ScopedVariable home_variable("HOME", home.path().string());
  const ScopedVariable config_variable("CLAUDE_CONFIG_DIR", (home.path() / "config").string());
  desk.add_launch(
      {.project_id = "id-a", .project_name = "Alpha", .agent = "claude", .session_id = "s-1", .ts_ms = 1});
  desk.send(LaunchAgentInProject{"id-a", session::AgentKind::ClaudeCode});
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  const dock::PaneId pane = desk.tabs().panes[0];
  // The session file is named after the child's real process number: for process 4321 it would be
  // sessions/4321.json, with s-1 and 4321 inside.
  const std::optional<std::uint32_t> pid = desk.app.panes.find(pane)->child->process_id();
  ASSERT_TRUE(pid.has_value());
  std::filesystem::create_directories(home.path() / "config" / "sessions");
  std::ofstream(home.path() / "config" / "sessions" / (std::to_string(*pid) + ".json"))
      << R"({"sessionId":"s-1","pid":)" << *pid << "}";
  const std::filesystem::path transcript =
      project_view::claude_transcript_file(home.path() / "config", desk.folder("alpha"), "s-1");
  // A file stream does not create folders, so the parent has to exist first. Each stream here is a
  // temporary that closes at the end of its statement, so the contents are on disk before the
  // refresh reads them.
  std::filesystem::create_directories(transcript.parent_path());
  std::ofstream(transcript) << "{}\n";
  desk.app.claude_session_names[pane] = "named in the pane";
  desk.send(LaunchAgentInProject{"id-b", session::AgentKind::OpenCode});

  refresh_recent_sessions(
      desk.app, desk.app, desk.app,
      RecentPanelContext{.home = home.path(), .claude_config_dir = home.path() / "config", .now_ms = 2});
  ASSERT_TRUE(desk.app.launcher.rows);
  ASSERT_EQ(desk.app.launcher.rows->sessions.size(), 1u);
  EXPECT_EQ(desk.app.launcher.rows->sessions[0].name, "named in the pane");
  EXPECT_FALSE(desk.send(ResumeRecentLaunch{"s-1"}).empty());
  EXPECT_EQ(desk.app.panes.live_count(), 2u);
  EXPECT_EQ(desk.tabs().active, 0u);
  ASSERT_TRUE(app::save_session_on_close(desk.app, pane).has_value());
  const auto launches = stores::load_recent_launches(desk.app.recent_launch_store);
  // The close updates the seeded entry for s-1 and does not add a second one.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_GT(launches[0].ts_ms, 2);
}

// The launcher keys a project's last agent by the project's identifier; a resume records its
// agent under the same key, so the project row offers the agent resumed last, and the stored
// launch stays one entry.
TEST(ResumeRecentLaunch, TheResumedAgentBecomesTheProjectsDefault) {
  Desk desk;
  // Makes Claude Code the project's remembered agent first, so the Codex default checked below can
  // only come from the resume.
  desk.send(LaunchAgentInProject{"id-a", session::AgentKind::ClaudeCode});
  desk.add_launch(
      {.project_id = "id-a", .project_name = "Alpha", .agent = "codex", .session_id = "s-1", .ts_ms = 1});
  desk.send(ResumeRecentLaunch{"s-1"});
  ASSERT_EQ(desk.app.panes.live_count(), 2u);

  refresh_recent_panel(desk.app, desk.app, desk.app, agent_state::LauncherKind::New,
                       RecentPanelContext{.home = desk.data.path()});
  ASSERT_TRUE(desk.app.launcher.rows);
  const auto& projects = desk.app.launcher.rows->projects;
  // Searched by identifier because two rows carry the name "Alpha".
  const auto alpha = std::ranges::find(projects, std::string("id-a"), &agent_state::LauncherProjectRow::id);
  ASSERT_NE(alpha, projects.end());
  EXPECT_EQ(alpha->default_agent, session::AgentKind::Codex);
  const auto launches = stores::load_recent_launches(desk.app.recent_launch_store);
  // The new Claude Code launch stored no entry, and the resume rewrote the seeded one under the
  // same project identifier.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].project_id, "id-a");
  EXPECT_GT(launches[0].ts_ms, 1);
}

// The stored identifier matches no catalog project, although the stored name still does. The
// session is resumed all the same, as a local pane.
TEST(ResumeRecentLaunch, AProjectThatLeftTheCatalogResumesLocallyWithoutARecord) {
  Desk desk;
  desk.add_launch(
      {.project_id = "removed", .project_name = "Alpha", .agent = "claude", .session_id = "s-9", .ts_ms = 1});
  desk.send(ResumeRecentLaunch{"s-9"});
  const std::string record = desk.programs.record("claude");
  EXPECT_NE(record.find("arg=--resume\narg=s-9\n"), std::string::npos) << record;
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  EXPECT_EQ(desk.app.panes.find(desk.tabs().panes[0])->launch_target,
            pane_table::LaunchTarget(pane_table::launch_target::Local{}));
  EXPECT_EQ(stores::load_recent_launches(desk.app.recent_launch_store).size(), 1u) << "no launch is added";
}

}  // namespace
}  // namespace velbrin::agents
