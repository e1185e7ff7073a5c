/*
 * Runs real child processes through program shutdown and pane closing, and checks that they end in
 * the right order and within their time limits. A fixture joins an app, a shell launcher and an
 * update context; the tests send messages to app_update and replay the timer messages by hand,
 * since no event loop runs here. Profile shells first report through a marker file that their
 * traps are set, so that a signal can't arrive too early. The last two tests need no process: they
 * check which records a closed session takes along and how sessions are grouped for shutdown.
 */
#include "workspace/shutdown.h"
#include "app/bound_session_panes.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "app/app_update.h"
#include "app/session_close_record.h"
#include "app/subscriptions.h"
#include "app/window_bookkeeping.h"
#include "panes/session_panes.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::workspace {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Signal 0 delivers nothing and only tests whether the process exists. An ended child that has not
// been waited for still exists, so this turns true only after the child has been reaped; another
// error such as EPERM does not count as gone.
bool process_gone(std::uint32_t pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// A shell that sets its `traps` (a command), then makes the file `ready` and loops until stopped:
// a signal sent once the file is there meets the traps.
launch_profiles::LaunchProfile looping_profile(std::string id, const std::string& traps,
                                               const std::filesystem::path& ready) {
  // The path follows the script as a separate argument and reaches it as $0, so its characters are
  // not parsed as shell code. With `trap '' INT` the shell runs the trap, creates the file, then
  // sleeps in steps of 0.05 s.
  launch_profiles::LaunchProfile profile;
  profile.id = std::move(id);
  profile.name = profile.id;
  profile.shell = launch_profiles::ProfileShell{
      "/bin/sh", {"-c", traps + "; : > \"$0\"; while :; do sleep 0.05; done", ready.string()}};
  return profile;
}

bool exits(const runtime::Task& task) {
  for (const runtime::TaskItem& item : task.items) {
    const auto* action = std::get_if<runtime::ActionItem>(&item);
    if (action && std::holds_alternative<runtime::ExitApplication>(action->action)) return true;
  }
  return false;
}

// Member order matters: `shells` is bound to `app`, and `context` stores the address of `shells`
// and the path of `config`, so these must be constructed first. A copy of the struct would still
// point at the original's members.
struct Shutdown {
  testing_support::TempFolder config;
  testing_support::TempFolder marks;
  app::App app;
  panes::SessionPanes shells = app::bound_session_panes(app, session::PtyCommand{.program = "/bin/sh"});
  app::UpdateContext context{.panes = &shells, .config_dir = config.path()};
  runtime::WindowId window{1};

  Shutdown() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main});
    // A short deadline keeps the tests quick; the lower time bound in the first test depends on
    // this value.
    app.shutdown_timeout = 1000ms;
  }
  // Where a looping profile's shell tells it has set its traps.
  std::filesystem::path ready(const std::string& profile) const { return marks.path() / profile; }
  // Starts the looping profile in a new tab and waits until its traps are set.
  std::uint32_t start(const std::string& profile) {
    // Each new tab goes in at index 0, so the session started last stands first in the group. The
    // dock is changed directly because starting a session only yields a pane identifier.
    const std::optional<dock::PaneId> pane = shells.start_from_profile(profile, {80, 24});
    EXPECT_TRUE(pane);
    app.window_states.at(window).dock.insert_tab(app.window_states.at(window).dock.root, 0, *pane);
    EXPECT_TRUE(testing_support::eventually([&] { return std::filesystem::exists(ready(profile)); }))
        << profile << " never got ready";
    return *app.panes.find(*pane)->child->process_id();
  }
  // Ticks like the subscription until the program is told to exit; the time it took.
  std::optional<Clock::duration> run_until_exit(runtime::Task first) {
    // The clock starts here, not at the close request. `first` is examined before any tick, so a
    // task that already exits returns at once; an empty one leads to a tick every 100 ms. After 10
    // seconds the result is empty, so a hanging shutdown fails the test and doesn't block it.
    const Clock::time_point begin = Clock::now();
    runtime::Task task = std::move(first);
    while (!exits(task)) {
      if (Clock::now() - begin > 10s) return std::nullopt;
      std::this_thread::sleep_for(100ms);
      task = app::app_update(app, ShutdownTick{}, context);
    }
    return Clock::now() - begin;
  }
};

TEST(Shutdown, AChildIgnoringTheHangUpIsKilledAtTheDeadlineAndTheProgramExits) {
  Shutdown s;
  // Started by a shell that ignores interrupts and hang-ups, the loop inherits both.
  s.app.launch_profiles.profiles = {looping_profile("stubborn", "trap '' HUP INT", s.ready("stubborn")),
                                    looping_profile("polite", "trap '' INT", s.ready("polite"))};
  const std::uint32_t stubborn = s.start("stubborn");
  const std::uint32_t polite = s.start("polite");

  const runtime::Task first = app::app_update(s.app, runtime::WindowCloseRequested{s.window}, s.context);
  EXPECT_FALSE(exits(first));
  ASSERT_TRUE(s.app.pending_shutdown);
  // Neither profile names an agent, so each shell forms a group of its own and the two are stopped
  // side by side.
  EXPECT_EQ(s.app.pending_shutdown->groups.size(), 2u);
  // A second request while the shutdown runs starts nothing new.
  EXPECT_TRUE(app::app_update(s.app, runtime::WindowCloseRequested{s.window}, s.context).empty());

  const std::optional<Clock::duration> took = s.run_until_exit({});
  ASSERT_TRUE(took) << "the shutdown never completed";
  // Timing begins only after the close request was handled, and 800 ms leaves room for that below
  // the 1000 ms timeout. An earlier exit would mean that the stubborn shell's deadline was cut
  // short.
  EXPECT_GE(*took, 800ms) << "the stubborn child was not waited for";
  EXPECT_FALSE(s.app.pending_shutdown);
  EXPECT_TRUE(process_gone(stubborn));
  EXPECT_TRUE(process_gone(polite));
  // The shutdown also saves the workbench into the context's config folder, here a temporary one.
  EXPECT_TRUE(std::filesystem::exists(s.config.path() / "workbench.sexpr"));
}

TEST(Shutdown, SessionsOfOneAgentGroupStopOneAfterAnother) {
  Shutdown s;
  const testing_support::TempFolder bin;
  const std::filesystem::path codex = bin.path() / "codex";
  {
    // The inner block closes the stream, so the script is completely written before a session
    // executes it.
    std::ofstream script(codex);
    script << "#!/bin/sh\nwhile :; do sleep 0.05; done\n";
  }
  // A newly written file has no execute permission, and starting it as a program would fail
  // without this.
  std::filesystem::permissions(codex, std::filesystem::perms::owner_all);
  panes::SessionPanes agents =
      app::bound_session_panes(s.app, session::PtyCommand{.program = codex.string()});
  // The three panes get identifiers 0, 1 and 2 and are not docked in a tab. The shutdown must find
  // them all the same, through the app's pane table.
  const dock::PaneId a = *agents.start_default_shell({80, 24});
  const dock::PaneId b = *agents.start_default_shell({80, 24});
  const dock::PaneId shell = *s.shells.start_default_shell({80, 24});
  // No profile is involved, so the key comes from the program's file name: the path ends in
  // `codex`, which gives an agent group on the local host. `/bin/sh` is no agent and gets a key
  // from its pane identifier, 2.
  EXPECT_EQ(shutdown_group_key(s.app, a, *s.app.panes.find(a)), "local:codex");
  EXPECT_EQ(shutdown_group_key(s.app, shell, *s.app.panes.find(shell)), "solo:2");

  app::app_update(s.app, runtime::WindowCloseRequested{s.window}, s.context);
  ASSERT_TRUE(s.app.pending_shutdown);
  // This refers into pending_shutdown, which is reset when the shutdown completes, so it must not
  // be used after run_until_exit.
  const auto& groups = s.app.pending_shutdown->groups;
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].key, "local:codex");
  // The group's second session waits while the first stops; the shell stops beside them.
  EXPECT_EQ(groups[0].sessions[0].state, 1);
  EXPECT_EQ(groups[0].sessions[1].state, 0);
  EXPECT_EQ(groups[1].sessions[0].state, 1);
  // The waiting session must keep its pane until its turn comes.
  EXPECT_TRUE(s.app.panes.find(b));
  ASSERT_TRUE(s.run_until_exit({}));
  EXPECT_EQ(s.app.panes.live_count(), 0u);
}

TEST(Shutdown, AClosedPanesChildIsInterruptedAndKilledAfterItsGrace) {
  Shutdown s;
  s.app.launch_profiles.profiles = {looping_profile("stubborn", "trap '' HUP INT", s.ready("stubborn")),
                                    looping_profile("polite", ":", s.ready("polite"))};
  const std::uint32_t stubborn = s.start("stubborn");
  const std::uint32_t polite = s.start("polite");
  const dock::NodeId group = s.app.window_states.at(s.window).dock.root;
  // Closing index 0 twice closes both tabs, since the second tab moves to index 0 after the first
  // call. The polite shell was started last, so it goes first.
  app::app_update(s.app, panes::CloseTab{s.window, group, 0}, s.context);
  app::app_update(s.app, panes::CloseTab{s.window, group, 0}, s.context);
  // The panes leave the table at once, while their processes live on in closing_children and keep
  // their exit watches until they have ended.
  EXPECT_EQ(s.app.panes.live_count(), 0u);
  ASSERT_EQ(s.app.closing_children.size(), 2u);
  EXPECT_EQ(s.app.session_exit_watches.size(), 2u);

  // The closing poll runs while children wait, also without a shutdown.
  const auto ticking = [&] {
    // The interval is part of the subscription key, so a change of the 250 ms period has to be
    // repeated in this string.
    for (const runtime::Subscription& row : app::build_subscriptions(s.app, {false, false}))
      if (row.key == "timer/250ms/" + std::to_string(panes::ClosingSessionsPoll::kNumber)) return true;
    return false;
  };
  EXPECT_TRUE(ticking());
  const Clock::time_point begin = Clock::now();
  while (!s.app.closing_children.empty() && Clock::now() - begin < 5s) {
    std::this_thread::sleep_for(100ms);
    app::app_update(s.app, panes::ClosingSessionsPoll{}, s.context);
    // The stubborn shell is only required to live through the first second; after that any poll
    // may find it killed. The outer limit of 5 seconds ends the loop if a child is never
    // collected.
    if (Clock::now() - begin < 1s) {
      EXPECT_FALSE(process_gone(stubborn)) << "killed before its grace ended";
    }
  }
  EXPECT_TRUE(s.app.closing_children.empty());
  EXPECT_TRUE(process_gone(stubborn));
  EXPECT_TRUE(process_gone(polite));
  EXPECT_TRUE(s.app.session_exit_watches.empty());
  EXPECT_FALSE(ticking());
}

TEST(Shutdown, AClosedSessionTakesItsPerPaneRecordsAlong) {
  app::App app;
  const dock::PaneId pane = app.panes.insert(pane_table::PaneSession{});
  app.pane_runtimes[pane] = std::make_shared<runtime::PaneRuntime>();
  app.session_input_epochs[pane] = 3;
  app.attention_states[pane] = {};
  app.pane_status[pane] = {};
  ASSERT_TRUE(app::save_session_on_close(app, pane));
  EXPECT_FALSE(app.pane_runtimes.contains(pane));
  EXPECT_FALSE(app.session_input_epochs.contains(pane));
  EXPECT_FALSE(app.attention_states.contains(pane));
  EXPECT_FALSE(app.pane_status.contains(pane));
  EXPECT_FALSE(app::save_session_on_close(app, pane)) << "a free slot gives nothing";

  // With the Agent Dock shown the rows follow at once, and a launched session may open again.
  app.window_states[runtime::WindowId{1}].side_panel_view = runtime::SidePanelView::AgentDock;
  // Only the first session has a launch identifier. Its placement is stored under that identifier
  // and not under the pane, so closing has to look it up through the session.
  const dock::PaneId first = app.panes.insert(pane_table::PaneSession{.launch_session_id = "s-1"});
  const dock::PaneId second = app.panes.insert(pane_table::PaneSession{});
  app.session_placements["s-1"] = {runtime::WindowId{1}, dock::NodeId{0}};
  ASSERT_TRUE(app::save_session_on_close(app, first));
  EXPECT_FALSE(app.session_placements.contains("s-1"));
  // The rows were empty until now, so the single row shows that closing rebuilt them from the
  // panes that are left.
  ASSERT_EQ(app.session_rows.size(), 1u);
  EXPECT_EQ(app.session_rows[0].pane, second);
  // An identifier that was never handed out gives nothing, just like a slot that has been freed.
  EXPECT_FALSE(app::save_session_on_close(app, dock::PaneId{40}));
}

TEST(Shutdown, GroupKeysFollowTheProfileAgentAndHost) {
  app::App app;
  launch_profiles::LaunchProfile claude;
  claude.id = "c";
  claude.agent.kind = launch_profiles::ProfileAgentKind::ClaudeCode;
  launch_profiles::LaunchProfile remote = claude;
  remote.id = "r";
  remote.target = launch_profiles::profile_target::Ssh{.host = "dev"};
  launch_profiles::LaunchProfile wsl = claude;
  wsl.id = "w";
  wsl.agent.kind = launch_profiles::ProfileAgentKind::Aider;
  wsl.target = launch_profiles::profile_target::Wsl{.distro = "Debian"};
  app.launch_profiles.profiles = {claude, remote, wsl};
  struct Case {
    const char* profile;
    const char* program;
    const char* key;
  };
  // A known profile decides by its agent and target, so `r` gives `dev:claude-code` although its
  // program is ssh. An unknown profile such as `gone` falls back to `solo:` and the pane
  // identifier, even when the program is claude. Without a profile the program's file name counts,
  // with folder, case and `.exe` dropped: `/usr/bin/Aider.EXE` gives `aider`, while `.codex` is
  // not read as codex.
  const Case cases[] = {
      {"c", "claude", "local:claude-code"},
      {"r", "ssh", "dev:claude-code"},
      {"w", "wsl", "wsl:Debian:aider"},
      {"gone", "claude", "solo:4"},
      {"", "/usr/bin/Aider.EXE", "local:aider"},
      {"", "/bin/sh", "solo:4"},
      {"", ".codex", "solo:4"},
  };
  for (const Case& c : cases) {
    const pane_table::PaneSession session{.profile_id = c.profile, .program = c.program};
    EXPECT_EQ(shutdown_group_key(app, dock::PaneId{4}, session), c.key) << c.profile << " " << c.program;
  }
}

}  // namespace
}  // namespace velbrin::workspace
