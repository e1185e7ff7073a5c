/*
 * Runs agent panes through launch, exit, holding and restart on a real app state. In one group of
 * tests the agents are real child processes, small scripts that come first on PATH: a Desk
 * launches one, waits for its exit and sends an exit poll, which either holds the pane with an end
 * state or closes it. A restart message then starts the agent again under the same pane id, and
 * the "runs" file shows the arguments it got. The other group puts sessions straight into the pane
 * table and checks which are held, what is recorded, and which keys and restarts have an effect.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "agents/launcher/agent_pane_relaunch.h"
#include "app/app_update.h"
#include "app/session_close_record.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "panes/exited_pane_keys.h"
#include "panes/session_names.h"
#include "panes/session_reaping.h"
#include "runtime/dock_actions.h"
#include "testing/eventually.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

using testing_support::eventually;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

// A focused main window; the stand-ins "claude", "codex" and "ssh" first on PATH write one line per start
// with their arguments to "runs" beside themselves, then exit with code 3 like an agent the user quit.
struct Desk {
  // The order of these members matters. The folders come before the variables that hold their
  // paths, and the app comes last, so it is created when the environment is set up and destroyed
  // before that environment goes away.
  TempFolder bin;
  TempFolder work;
  TempFolder claude_config;
  // The system folders stay on the path because the scripts call dirname.
  ScopedVariable path{"PATH", bin.path().string() + ":/usr/bin:/bin"};
  // Both agents' config folders point into a temporary folder, which keeps the tests away from the
  // configuration of the user running them.
  ScopedVariable config{"CLAUDE_CONFIG_DIR", claude_config.path().string()};
  ScopedVariable codex_home{"CODEX_HOME", claude_config.path().string()};
  app::App app;

  // The launches dock into the focused main window, and tabs() looks it up by id 1, so it is
  // opened and focused before a test begins.
  Desk() {
    for (const char* name : {"claude", "codex", "ssh"}) write_stand_in(name, 3);
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
  }
  // The stand-in `name`, which ends with `code`.
  void write_stand_in(const char* name, int code) const {
    const auto program = bin.path() / name;
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and started. Writing it again replaces it, which lets a test change
    // the exit code. Started without arguments it logs "run " with a trailing space.
    std::ofstream(program) << "#!/bin/sh\necho \"run $*\" >> \"$(dirname \"$0\")/runs\"\nexit " << code
                           << "\n";
    ::chmod(program.c_str(), 0755);
  }
  // The returned task is not run. A message inside it has no effect until the test sends it too.
  runtime::Task send(runtime::AppMessage message) { return app::app_update(app, std::move(message), {}); }
  agent_state::LaunchProject project() const {
    return {.path = work.path().string(), .target = projects::target::Local{}};
  }
  // Gives an empty list while no script has run yet. The children write the file on their own
  // time, so a test that expects a line waits for it with eventually.
  std::vector<std::string> runs() const {
    std::vector<std::string> lines;
    std::ifstream file(bin.path() / "runs");
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  dock::TabsView tabs() const {
    // Reads the group that has the focus in window 1; both dereferences below need a focused group
    // to exist.
    const runtime::WindowState& window = app.window_states.at(runtime::WindowId{1});
    return *window.dock.tabs_of(*window.dock.focused);
  }
  // Waits for the child's exit, then lets the exit poll reap or hold it.
  bool reap_when_exited(dock::PaneId pane) {
    // The flag is set when the child ends, not by the app's update, so it has to be waited for.
    // The pane must still be in the table.
    const bool exited = eventually([&] { return app.panes.find(pane)->exited->load(); });
    // The poll is sent even if the wait ran out. The false result then makes the caller's
    // assertion fail.
    send(panes::ExitPollTick{});
    return exited;
  }
};

TEST(KeptAgentPane, AnExitedAgentStaysWithTheSettingOnAndClosesWithItOff) {
  for (const bool keep : {true, false}) {
    Desk desk;
    desk.app.keep_agent_pane_on_exit = keep;
    // The app is passed several times because it fills several parameters of the launcher, each a
    // different part of the state.
    const auto pane =
        launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                 session::AgentKind::ClaudeCode, desk.project(), std::nullopt);
    ASSERT_TRUE(pane) << keep;
    ASSERT_TRUE(desk.reap_when_exited(*pane)) << keep;
    if (keep) {
      ASSERT_EQ(desk.tabs().panes.size(), 1u);
      EXPECT_EQ(desk.tabs().panes[0], *pane);
      ASSERT_NE(desk.app.panes.find(*pane), nullptr);
      EXPECT_EQ(desk.app.panes.find(*pane)->end_state, vt::SessionEndState(vt::SessionExited{3}));
    } else {
      // With the setting off, the same poll takes the pane out of both the tab group and the pane
      // table.
      EXPECT_TRUE(desk.tabs().panes.empty());
      EXPECT_EQ(desk.app.panes.live_count(), 0u);
    }
  }
}

// ssh ends with 255 when it cannot reach the host or loses it; any other code is the remote
// agent's own, which quit or is not installed there, and reads as an exit, not a lost connection.
TEST(KeptAgentPane, AnAgentOverSshIsHeldAsDisconnectedOnlyWhenSshLostTheHost) {
  struct Case {
    int ssh_code;
    vt::SessionEndState held;
  };
  for (const Case& c : {Case{255, vt::SessionSshDisconnected{}}, Case{127, vt::SessionExited{127}},
                        Case{0, vt::SessionExited{0}}, Case{3, vt::SessionExited{3}}}) {
    Desk desk;
    // Replaces the script from the constructor, which ends with 3.
    desk.write_stand_in("ssh", c.ssh_code);
    desk.app.keep_agent_pane_on_exit = true;
    agent_state::LaunchProject project = desk.project();
    project.target = projects::target::Ssh{"build-box", "me", 2222};
    const auto pane =
        launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                 session::AgentKind::ClaudeCode, project, std::nullopt);
    ASSERT_TRUE(pane) << c.ssh_code;
    ASSERT_TRUE(desk.reap_when_exited(*pane)) << c.ssh_code;
    ASSERT_NE(desk.app.panes.find(*pane), nullptr) << c.ssh_code;
    EXPECT_EQ(desk.app.panes.find(*pane)->end_state, c.held) << "ssh ended with " << c.ssh_code;
    ASSERT_TRUE(eventually([&] { return desk.runs().size() == 1; })) << c.ssh_code;
    // The host name among the arguments shows that the agent was started through ssh and not on
    // this machine.
    EXPECT_NE(desk.runs()[0].find("build-box"), std::string::npos) << desk.runs()[0];
  }
}

TEST(KeptAgentPane, EnterStartsTheAgentAgainInTheSamePane) {
  Desk desk;
  // Only this pane gets an extra argument, so its runs can be told from those of the second pane.
  const auto first = launch_agent_for_project(desk.app, desk.app, desk.app, desk.app,
                                              app::window_content(desk.app), session::AgentKind::ClaudeCode,
                                              desk.project(), agent_state::LaunchOptions{{"--verbose"}, {}});
  ASSERT_TRUE(first);
  const auto other =
      launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                               session::AgentKind::ClaudeCode, desk.project(), std::nullopt);
  ASSERT_TRUE(other);
  ASSERT_TRUE(desk.reap_when_exited(*first));
  ASSERT_TRUE(desk.reap_when_exited(*other));
  // Enter goes to the focused pane, so the first tab is selected again after the second launch.
  runtime::select_tab(desk.app, runtime::WindowId{1},
                      *desk.app.window_states.at(runtime::WindowId{1}).dock.focused, 0);
  // A copy, since the relaunch changes the time in the table.
  const auto ended_at = desk.app.panes.find(*first)->created_at;

  // The key press itself restarts nothing. It returns one ready message, and the pane starts again
  // when that message is sent below.
  const runtime::Task enter = desk.send(workspace::WindowEvent{
      runtime::KeyPressed{.key = runtime::LogicalKey(runtime::NamedKey::Enter), .text = "\r"}});
  ASSERT_EQ(enter.items.size(), 1u);
  desk.send(std::get<runtime::ReadyMessage>(enter.items[0]).message);

  // Looked up after the relaunch, so it shows the session now in the table.
  const pane_table::PaneSession& relaunched = *desk.app.panes.find(*first);
  EXPECT_FALSE(relaunched.end_state);
  EXPECT_GT(relaunched.created_at, ended_at);
  // Still two panes in the same order: the agent came back in its old place and not in a new tab.
  EXPECT_EQ(desk.app.panes.live_count(), 2u);
  EXPECT_EQ(std::vector<dock::PaneId>(desk.tabs().panes.begin(), desk.tabs().panes.end()),
            (std::vector<dock::PaneId>{*first, *other}));
  // Two launches and one relaunch make three lines. Both first children had ended before the
  // relaunch, so their lines are already written and the last one belongs to the relaunch.
  ASSERT_TRUE(eventually([&] { return desk.runs().size() == 3; }));
  EXPECT_EQ(desk.runs()[2], "run --verbose") << "a fresh start keeps the pane's extra arguments";
  // The new child ends too: the pane is held again with the new exit.
  ASSERT_TRUE(desk.reap_when_exited(*first));
  EXPECT_EQ(desk.app.panes.find(*first)->end_state, vt::SessionEndState(vt::SessionExited{3}));
}

// Each start again in the same pane keeps the pane's name: alone at its place it stays unnumbered,
// and of two panes there each keeps its own number.
TEST(KeptAgentPane, ARestartedPaneKeepsItsName) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "two panes at the place" : "alone at its place");
    Desk desk;
    std::vector<dock::PaneId> started;
    for (int count = shared ? 2 : 1; count > 0; --count) {
      const auto pane =
          launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                   session::AgentKind::ClaudeCode, desk.project(), std::nullopt);
      ASSERT_TRUE(pane);
      started.push_back(*pane);
    }
    // Reads the names of all started panes afresh on each call, so a restart that renumbers the
    // other pane is noticed as well.
    const auto names = [&] {
      std::vector<std::string> shown;
      for (const dock::PaneId pane : started)
        shown.push_back(panes::session_name_text(panes::session_name(desk.app, desk.app, pane), 40, 40));
      return shown;
    };
    const std::vector<std::string> before = names();
    ASSERT_EQ(before.size(), started.size());
    for (const dock::PaneId pane : started) {
      // Several rounds, because a number that moves up with each start might not show after a
      // single one.
      for (int round = 1; round <= 3; ++round) {
        // A running pane is not started again, so each round first waits until the child of the
        // round before has ended and is held.
        ASSERT_TRUE(desk.reap_when_exited(pane));
        desk.send(panes::RestartPaneSession{pane});
        ASSERT_FALSE(desk.app.panes.find(pane)->end_state);
        EXPECT_EQ(names(), before) << "after restart " << round << " of pane " << pane.value;
      }
    }
  }
}

TEST(KeptAgentPane, TheRelaunchResumesTheSessionThePaneKnows) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;  // the id the pane was resumed with
    std::optional<std::string> polled;  // the id the status poll saw
    std::string expected;
  };
  // When both ids are known, the one the pane was resumed with wins: "kept-1" is passed and
  // "poll-1" is ignored. With neither, the agent starts without arguments, which the script logs
  // as "run " with its trailing space.
  const std::vector<Case> cases{
      {"no id", std::nullopt, std::nullopt, "run "},
      {"polled id", std::nullopt, "poll-1", "run --resume poll-1"},
      {"stored id first", "kept-1", "poll-1", "run --resume kept-1"},
  };
  for (const Case& c : cases) {
    Desk desk;
    std::optional<dock::PaneId> pane;
    // A pane gets a stored id by being opened through the session launch; the project launch
    // leaves it without one.
    if (!c.stored) {
      if (const auto fresh =
              launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                       session::AgentKind::ClaudeCode, desk.project(), std::nullopt))
        pane = *fresh;
    } else if (const auto resumed = launch_agent_session(
                   desk.app, desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                   {session::AgentKind::ClaudeCode, *c.stored}, desk.project())) {
      pane = *resumed;
    }
    ASSERT_TRUE(pane) << c.name;
    ASSERT_TRUE(desk.reap_when_exited(*pane)) << c.name;
    // Put in by hand after the exit, in the place where the status poll keeps the id it saw.
    if (c.polled) desk.app.pane_live_session_id[*pane] = *c.polled;
    // An empty task means the relaunch was already done inside the update, with no further message
    // to send.
    EXPECT_TRUE(desk.send(panes::RestartPaneSession{*pane}).empty()) << c.name;
    // The first line is the original launch, so the relaunch is the second.
    ASSERT_TRUE(eventually([&] { return desk.runs().size() == 2; })) << c.name;
    EXPECT_EQ(desk.runs()[1], c.expected) << c.name;
  }
}

TEST(KeptAgentPane, ARelaunchedCodexPaneIsWatchedForItsNewSession) {
  Desk desk;
  const auto pane =
      launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                               session::AgentKind::Codex, desk.project(), std::nullopt);
  ASSERT_TRUE(pane);
  ASSERT_TRUE(desk.reap_when_exited(*pane));
  // Set back to 1 so that a record left over from the first launch cannot pass for a new one,
  // however quickly the relaunch follows.
  desk.app.codex_watch_table.at(*pane).launch.launched_at = 1;
  // What the ended session left in the dock.
  desk.app.prompt_titles[*pane].shown = "the ended task";
  desk.app.codex_line_trackers[*pane].line = "/ne";
  desk.app.status_seq[*pane] = 99;

  // The pane id stays the same, so whatever is stored under it would be taken for the new
  // session's unless the relaunch clears it.
  desk.send(panes::RestartPaneSession{*pane});
  ASSERT_FALSE(desk.app.panes.find(*pane)->end_state);
  ASSERT_TRUE(desk.app.codex_watch_table.contains(*pane));
  EXPECT_GT(desk.app.codex_watch_table.at(*pane).launch.launched_at, 1) << "the record is the relaunch's own";
  EXPECT_FALSE(desk.app.prompt_titles.contains(*pane));
  EXPECT_FALSE(desk.app.codex_line_trackers.contains(*pane));
  EXPECT_FALSE(desk.app.status_seq.contains(*pane)) << "the new session's polls start afresh";
}

TEST(KeptAgentPane, AFailedRelaunchLeavesThePaneWithTheReason) {
  Desk desk;
  const auto pane =
      launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                               session::AgentKind::ClaudeCode, desk.project(), std::nullopt);
  ASSERT_TRUE(pane);
  ASSERT_TRUE(desk.reap_when_exited(*pane));
  // Removed only after the first run has ended, so the launch works and just the relaunch fails to
  // find the program.
  std::filesystem::remove(desk.bin.path() / "claude");

  desk.send(panes::RestartPaneSession{*pane});
  ASSERT_NE(desk.app.panes.find(*pane), nullptr);
  const auto* failed = std::get_if<vt::SessionRestartFailed>(&*desk.app.panes.find(*pane)->end_state);
  ASSERT_NE(failed, nullptr);
  // The reason has to name the program that could not be started.
  EXPECT_NE(failed->message.find("claude"), std::string::npos) << failed->message;
  ASSERT_EQ(desk.tabs().panes.size(), 1u);
  EXPECT_EQ(desk.tabs().panes[0], *pane);
  // A held pane still counts in the table, even though no child is running in it.
  EXPECT_EQ(desk.app.panes.live_count(), 1u);
}

// A pane put straight into the table and docked, its child already gone.
dock::PaneId docked_exited_pane(app::App& app, pane_table::PaneSession session) {
  // With the flag set, the next reap treats the session as ended without any process. No exit code
  // is recorded, so such a pane is held with an exit of unknown code.
  session.exited->store(true);
  const dock::PaneId pane = app.panes.insert(std::move(session));
  runtime::dock_as_new_tab(app, pane);
  return pane;
}

// The least a session needs to be held after its exit: an agent and a launch target. The cast
// relies on both enums giving an agent the same number.
pane_table::PaneSession agent_session(session::AgentKind agent) {
  return {.agent = agent,
          .kind = static_cast<pane_table::SessionKind>(agent),
          .launch_target = pane_table::launch_target::Local{}};
}

TEST(KeptAgentPane, OnlyAgentPanesTheLauncherStartedAreHeld) {
  struct Case {
    const char* name;
    pane_table::PaneSession session;
    bool keep;
    bool held;
  };
  pane_table::PaneSession profile_pane = agent_session(session::AgentKind::ClaudeCode);
  // An agent pane without a launch target has nothing to be started again from.
  profile_pane.launch_target.reset();
  pane_table::PaneSession from_profile = agent_session(session::AgentKind::ClaudeCode);
  from_profile.profile_id = "claude-here";  // it starts again from its profile, not the launcher
  // The rows are added one by one so that sessions can be moved in; an initializer list would copy
  // them.
  std::vector<Case> cases;
  cases.push_back({"Codex pane, setting on", agent_session(session::AgentKind::Codex), true, true});
  cases.push_back({"OpenCode pane, setting on", agent_session(session::AgentKind::OpenCode), true, true});
  cases.push_back({"agent pane, setting off", agent_session(session::AgentKind::Codex), false, false});
  cases.push_back({"shell", pane_table::PaneSession{}, true, false});
  cases.push_back({"no launch record", std::move(profile_pane), true, false});
  cases.push_back({"a profile's pane", std::move(from_profile), true, false});
  // Not const, because the session is moved out of the row. A row can be used only once.
  for (Case& c : cases) {
    Desk desk;
    desk.app.keep_agent_pane_on_exit = c.keep;
    const dock::PaneId pane = docked_exited_pane(desk.app, std::move(c.session));
    (void)panes::reap_exited_sessions(panes::SessionSlices{desk.app}, app::session_closer(desk.app));
    EXPECT_EQ(desk.app.panes.find(pane) != nullptr, c.held) << c.name;
    EXPECT_EQ(desk.tabs().panes.size(), c.held ? 1u : 0u) << c.name;
    if (c.held) {
      // The pane was docked without an exit code, so the held state says that it ended but not
      // how.
      EXPECT_EQ(desk.app.panes.find(pane)->end_state, vt::SessionEndState(vt::SessionExited{std::nullopt}))
          << c.name;
    }
  }
}

TEST(KeptAgentPane, AHeldPaneIsCountedAsEndedAndStopsItsClockAtOnce) {
  Desk desk;
  const dock::PaneId pane = docked_exited_pane(desk.app, agent_session(session::AgentKind::Codex));
  // What was seen while it ran, with the Agent Dock not shown.
  desk.app.attention_states[pane] = agent_state::AttentionState{agent_state::attention_code::kWorking, 0, 0};
  // Taken before the reap, so an end time set by it cannot be earlier.
  const auto before = std::chrono::system_clock::now();
  (void)panes::reap_exited_sessions(panes::SessionSlices{desk.app}, app::session_closer(desk.app));
  ASSERT_NE(desk.app.panes.find(pane), nullptr);
  EXPECT_EQ(desk.app.attention_states.at(pane).code, agent_state::attention_code::kExitedClean);
  const auto& ended_at = desk.app.panes.find(pane)->ended_at;
  ASSERT_TRUE(ended_at);
  EXPECT_GE(*ended_at, before);
}

TEST(KeptAgentPane, AHeldPaneStaysWhenTheSettingIsTurnedOff) {
  // The setting is left at its default here, and the first reap holding the pane depends on that
  // default being on.
  Desk desk;
  const dock::PaneId pane = docked_exited_pane(desk.app, agent_session(session::AgentKind::Codex));
  (void)panes::reap_exited_sessions(panes::SessionSlices{desk.app}, app::session_closer(desk.app));
  // The pane's exit flag is still set, so the second reap meets it again, now with the setting
  // off. It must pass over a pane that already has an end state.
  desk.app.keep_agent_pane_on_exit = false;
  (void)panes::reap_exited_sessions(panes::SessionSlices{desk.app}, app::session_closer(desk.app));
  EXPECT_NE(desk.app.panes.find(pane), nullptr) << "its exit was recorded; only Ctrl+W closes it now";
}

TEST(KeptAgentPane, RestartChangesNothingForPanesItCannotStart) {
  struct Case {
    const char* name;
    std::optional<pane_table::PaneSession> session;
    bool ended;
  };
  std::vector<Case> cases;
  cases.push_back({"free slot", std::nullopt, false});
  cases.push_back({"running agent", agent_session(session::AgentKind::ClaudeCode), false});
  cases.push_back({"ended shell", pane_table::PaneSession{}, true});
  for (Case& c : cases) {
    Desk desk;
    // The table of a new Desk is empty, so id 7 belongs to no pane.
    dock::PaneId pane{7};
    std::optional<std::chrono::system_clock::time_point> created;
    if (c.session) {
      if (c.ended) c.session->end_state = vt::SessionExited{0};
      // Read before the session is moved into the table, to compare with afterwards.
      created = c.session->created_at;
      pane = desk.app.panes.insert(std::move(*c.session));
    }
    EXPECT_TRUE(desk.send(panes::RestartPaneSession{pane}).empty()) << c.name;
    EXPECT_TRUE(desk.runs().empty()) << c.name;
    if (created) {
      // A relaunch would give the pane a new creation time, so an equal one shows that the session
      // was left alone.
      EXPECT_EQ(desk.app.panes.find(pane)->created_at, *created) << c.name;
    }
  }
}

TEST(KeptAgentPane, KeysOfAnEndedPane) {
  // The four results as the function reports them: no task at all lets the key go on to the pane,
  // an empty task swallows it, and a task with one ready message restarts or closes.
  enum class Then { goes_on, dropped, restarts, closes };
  struct Case {
    const char* name;
    input::KeyPress key;
    bool ended;
    Then then;
  };
  const input::LogicalKey enter(input::NamedKey::enter);
  const input::LogicalKey w(input::CharacterKey{"w"});
  // Enter restarts with the modifiers tried here too, while W closes with Ctrl but not with Ctrl
  // and Alt together. In a running pane the same keys belong to the agent and must go through.
  const std::vector<Case> cases{
      {"Enter", {enter, {}}, true, Then::restarts},
      {"Shift+Enter", {enter, {.shift = true}}, true, Then::restarts},
      {"Ctrl+Alt+Enter", {enter, {.ctrl = true, .alt = true}}, true, Then::restarts},
      {"Ctrl+W", {w, {.ctrl = true}}, true, Then::closes},
      {"Ctrl+Alt+W", {w, {.ctrl = true, .alt = true}}, true, Then::dropped},
      {"W", {w, {}}, true, Then::dropped},
      {"a letter", {input::CharacterKey{"x"}, {}}, true, Then::dropped},
      {"Escape", {input::LogicalKey(input::NamedKey::escape), {}}, true, Then::dropped},
      {"Enter in a running pane", {enter, {}}, false, Then::goes_on},
      {"Ctrl+W in a running pane", {w, {.ctrl = true}}, false, Then::goes_on},
  };
  for (const Case& c : cases) {
    Desk desk;
    pane_table::PaneSession session = agent_session(session::AgentKind::ClaudeCode);
    if (c.ended) session.end_state = vt::SessionExited{0};
    const dock::PaneId pane = desk.app.panes.insert(std::move(session));
    runtime::dock_as_new_tab(desk.app, pane);
    const std::optional<runtime::Task> task = panes::exited_pane_key(desk.app, desk.app, c.key);
    // Tells a missing task from an empty one: both do nothing by themselves, but only the missing
    // one lets the key travel on.
    ASSERT_EQ(task.has_value(), c.then != Then::goes_on) << c.name;
    if (!task) continue;
    if (c.then == Then::dropped) {
      EXPECT_TRUE(task->empty()) << c.name;
      continue;
    }
    ASSERT_EQ(task->items.size(), 1u) << c.name;
    // Refers into the task, which lives until the end of this round of the loop.
    const runtime::AppMessage& message = std::get<runtime::ReadyMessage>(task->items[0]).message;
    if (c.then == Then::restarts) {
      EXPECT_EQ(message, runtime::AppMessage(panes::RestartPaneSession{pane})) << c.name;
      continue;
    }
    // Closing is addressed by window, group and tab index and not by pane id, so the expected
    // message is built from where the pane is docked now.
    const std::optional<runtime::PaneLocation> place = runtime::locate_pane(desk.app, pane);
    ASSERT_TRUE(place) << c.name;
    EXPECT_EQ(message, runtime::AppMessage(panes::CloseTab{place->window, place->group, place->index}))
        << c.name;
  }
}

}  // namespace
}  // namespace velbrin::agents
