/*
 * Sends launcher messages through the app's update function and checks both the state they leave
 * and the store files on disk. A toggle sets the shown kind and builds the rows from the stores,
 * so a test that needs rows saves its store first and toggles afterwards. Closing, folding and
 * forgetting then work on that state, and forgetting also rewrites the store and rebuilds the
 * shown rows from it. Each case makes a fresh LauncherFixture, so neither state nor files carry
 * over from one case to the next.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "app/app_update.h"
#include "app/claim_liveness.h"
#include "runtime/input_claims.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

using testing_support::TempFolder;

// One window (the main one) and the stores in a fresh folder.
struct LauncherFixture {
  // Declared before the app so that it is destroyed after it: members go in reverse order of
  // declaration.
  TempFolder folder;
  app::App app;
  // The window is needed for the launcher to open at all, as the case without any window shows.
  // The store paths are only set here; no file exists until a test saves one.
  LauncherFixture() {
    app.main_window = runtime::WindowId{1};
    app.window_states[{1}] = runtime::WindowState{};
    app.recent_location_store = folder.path() / "recent_locations.json";
    app.recent_launch_store = folder.path() / "recent_sessions.json";
  }
  void run(runtime::AppMessage message) { app::app_update(app, std::move(message), {}); }
  // Dialogs that reach out to the network or the user's stores stay home in the isolated GUI.
  void app_update_isolated(runtime::AppMessage message) {
    app::app_update(app, std::move(message), {.isolated = true});
  }
};

// Reads in binary mode so that two results can be compared byte for byte. A file that cannot be
// opened gives an empty string, just as an empty file does.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One toggle with its start and its result. An empty kind means closed, both before and after;
// request_new is the flag sent; window set to false takes away the fixture's only window.
struct ToggleCase {
  const char* name;
  std::optional<agent_state::LauncherKind> shown;
  bool request_new;
  bool window;
  std::optional<agent_state::LauncherKind> after;
};

TEST(LauncherToggle, OpensClosesOrSwitchesTheShownKind) {
  const ToggleCase cases[] = {
      {"closed, new asked", std::nullopt, true, true, agent_state::LauncherKind::New},
      {"closed, recent asked", std::nullopt, false, true, agent_state::LauncherKind::Recent},
      {"new shown, new asked", agent_state::LauncherKind::New, true, true, std::nullopt},
      {"recent shown, recent asked", agent_state::LauncherKind::Recent, false, true, std::nullopt},
      {"recent shown, new asked", agent_state::LauncherKind::Recent, true, true,
       agent_state::LauncherKind::New},
      {"closed without any window", std::nullopt, true, false, std::nullopt},
  };
  for (const ToggleCase& c : cases) {
    LauncherFixture f;
    // Both the main window and the window states have to go, or the App would still hold a trace
    // of an open window.
    if (!c.window) {
      f.app.window_states.clear();
      f.app.main_window.reset();
    }
    // The start state is written directly and not reached by a first toggle, so each case tests
    // exactly one toggle. Kind and rows are set together because a launcher without rows does not
    // count as shown.
    if (c.shown) {
      f.app.launcher.visible = c.shown;
      f.app.launcher.rows = agent_state::LauncherPanel{};
    }
    // Both keys are set in every case, even where the launcher starts closed, so the checks below
    // can tell what the toggle clears from what it leaves.
    f.app.launcher.expanded_project = "p1";
    f.app.launcher.expanded_location = "/src";
    f.run(ToggleLauncherOverlay{c.request_new});
    EXPECT_EQ(f.app.launcher.visible, c.after) << c.name;
    // Rows exist exactly when a kind is shown, which is the rule the drawing code relies on.
    EXPECT_EQ(f.app.launcher.rows.has_value(), c.after.has_value()) << c.name;
    EXPECT_EQ(f.app.launcher.expanded_project, std::nullopt) << c.name << ": every toggle folds the projects";
    // The location key survives opening and switching, where a kind is shown afterwards, and also
    // the toggle without a window, where nothing changed. Going from New to closed is different:
    // shown and after differ and after is empty, so the key must be gone.
    EXPECT_EQ(f.app.launcher.expanded_location.has_value(), c.shown == c.after || c.after.has_value())
        << c.name << ": only closing folds the locations";
  }
}

TEST(LauncherToggle, ClosingTheShownKindEndsTheLauncherClaimsOnly) {
  LauncherFixture f;
  f.run(ToggleLauncherOverlay{true});
  // Two claims that differ in the kind of their target are added once the launcher is open.
  // Closing must go by that kind: the launcher's claim ends, and the one belonging to a window
  // dialog stays.
  f.app.input_claims[1] = runtime::InputClaim{
      {runtime::FocusTargetKind::LauncherOverlay, 1, 1, 0}, std::nullopt, {"held"}, false};
  f.app.input_claims[2] =
      runtime::InputClaim{{runtime::FocusTargetKind::WindowDialog, 0, 1, 5}, std::nullopt, {"held"}, false};
  // Asking for the kind that is already shown closes the launcher.
  f.run(ToggleLauncherOverlay{true});
  EXPECT_FALSE(f.app.launcher.shown());
  EXPECT_FALSE(f.app.input_claims.contains(1));
  EXPECT_TRUE(f.app.input_claims.contains(2));
}

TEST(LauncherClose, ClosesOnlyAShownLauncherWithItsRows) {
  LauncherFixture f;
  // Only the kind is set here. Without rows the launcher is not shown yet, so a close message must
  // leave it as it is.
  f.app.launcher.visible = agent_state::LauncherKind::New;
  f.run(CloseLauncherOverlay{});
  EXPECT_EQ(f.app.launcher.visible, agent_state::LauncherKind::New) << "rows not built yet: nothing happens";

  f.app.launcher.rows = agent_state::LauncherPanel{};
  f.app.launcher.expanded_location = "/src";
  f.run(CloseLauncherOverlay{});
  // Comparing with a fresh overlay covers every field at once, including the unfolded location set
  // above.
  EXPECT_EQ(f.app.launcher, agent_state::LauncherOverlay{});

  f.run(CloseLauncherOverlay{});
  EXPECT_EQ(f.app.launcher, agent_state::LauncherOverlay{}) << "closing a closed launcher changes nothing";
}

// The launcher's backdrop lies over the panes too: a press into a pane is a press beside the
// menu, and the keys typed next go to that pane, not to a launcher nobody sees any more.
TEST(LauncherClose, APressIntoAPaneClosesEitherKindAndEndsItsClaim) {
  for (const bool new_session : {true, false}) {
    LauncherFixture f;
    f.run(ToggleLauncherOverlay{new_session});
    ASSERT_TRUE(f.app.launcher.shown());
    // The claim is added after the launcher has opened, so the pane press alone can be what ends
    // it.
    f.app.input_claims[1] = runtime::InputClaim{
        {runtime::FocusTargetKind::LauncherOverlay, 1, 1, 0}, std::nullopt, {"held"}, false};
    // The fixture adds no pane 7. Closing the launcher depends on the event being a press, not on
    // finding the pane.
    f.run(panes::PaneTerminalEvent{runtime::terminal_event::Focus{}, dock::PaneId{7}});
    EXPECT_FALSE(f.app.launcher.shown()) << "new session: " << new_session;
    EXPECT_FALSE(f.app.input_claims.contains(1)) << "new session: " << new_session;
  }
  // The counterpart: typed input reaching a pane is no press, so the launcher stays open.
  LauncherFixture f;
  f.run(ToggleLauncherOverlay{true});
  f.run(panes::PaneTerminalEvent{runtime::terminal_event::Input{"x"}, dock::PaneId{7}});
  EXPECT_TRUE(f.app.launcher.shown()) << "only a press closes it";
}

TEST(LauncherClose, TheDialogEntriesCloseTheLauncherBeforeOpening) {
  // The messages are taken by value so that each can be moved into the update call.
  for (runtime::AppMessage entry : {runtime::AppMessage(bridge::OpenAgentBridgeDialog{}),
                                    runtime::AppMessage(live_share::OpenJoinDialog{})}) {
    LauncherFixture f;
    f.run(ToggleLauncherOverlay{true});
    ASSERT_TRUE(f.app.launcher.shown());
    f.app_update_isolated(std::move(entry));
    EXPECT_FALSE(f.app.launcher.shown());
  }
  // A second run makes sure that closing the launcher does not swallow the message: the join
  // dialog is open after the same single update.
  LauncherFixture f;
  f.run(ToggleLauncherOverlay{true});
  f.app_update_isolated(live_share::OpenJoinDialog{});
  EXPECT_TRUE(f.app.join_dialog) << "the dialog still opens";
}

// The target needs two things at once. Window 1 exists from the start but the launcher is closed,
// so the first check fails; later the launcher is open but window 2 does not exist, so the last
// one does.
TEST(LauncherClaims, TheLauncherTargetLivesWhileShownInAnOpenWindow) {
  LauncherFixture f;
  EXPECT_FALSE(app::focus_target_alive(f.app, runtime::FocusTargetKind::LauncherOverlay, 1));
  f.run(ToggleLauncherOverlay{false});
  EXPECT_TRUE(app::focus_target_alive(f.app, runtime::FocusTargetKind::LauncherOverlay, 1));
  EXPECT_FALSE(app::focus_target_alive(f.app, runtime::FocusTargetKind::LauncherOverlay, 2))
      << "no such window";
}

// At most one key of each sort is unfolded. The same key folds it, another key replaces it, and
// the comparison respects case, so "A" replaces "a" instead of folding it.
TEST(LauncherRows, TogglingAKeyUnfoldsReplacesOrFolds) {
  struct Case {
    std::optional<std::string> before;
    std::string key;
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {std::nullopt, "a", "a"},
      {"a", "a", std::nullopt},
      {"a", "b", "b"},
      {"a", "A", "A"},
  };
  for (const Case& c : cases) {
    LauncherFixture f;
    // Projects and locations start from the same key and receive the same key, so one table covers
    // both messages, and a message that touched the wrong field would show.
    f.app.launcher.expanded_project = c.before;
    f.app.launcher.expanded_location = c.before;
    f.run(ToggleLauncherProjectRow{c.key});
    f.run(ToggleLauncherLocationRow{c.key});
    EXPECT_EQ(f.app.launcher.expanded_project, c.after) << c.key;
    EXPECT_EQ(f.app.launcher.expanded_location, c.after) << c.key;
    EXPECT_FALSE(f.app.launcher.shown()) << "folding does not open the launcher";
  }
}

// Agent and number are the same for every entry, so entries differ only in path and target, the
// two values a forget message names.
stores::RecentLocation stored(std::string path, projects::ProjectTarget target) {
  return {std::move(target), std::move(path), "claude", 1};
}

TEST(LauncherForget, RemovesEveryMatchingLocationAndRebuildsTheShownRows) {
  LauncherFixture f;
  const projects::ProjectTarget wsl = projects::target::Wsl{"Debian"};
  // The store keeps duplicates: the two equal WSL entries are both saved and give two rows. The
  // local entry shares their path and differs only in target.
  stores::save_recent_locations(
      f.app.recent_location_store,
      {stored("/w", wsl), stored("/w", projects::target::Local{}), stored("/w", wsl)});
  f.run(ToggleLauncherOverlay{true});
  ASSERT_EQ(f.app.launcher.rows->locations.size(), 3u);

  // Path and target must both match. Both WSL entries for "/w" go in one step, and the local "/w"
  // stays.
  f.run(ForgetRecentLocation{"/w", wsl});
  const std::vector<stores::RecentLocation> left = stores::load_recent_locations(f.app.recent_location_store);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].target, projects::ProjectTarget{projects::target::Local{}});
  ASSERT_EQ(f.app.launcher.rows->locations.size(), 1u);
  EXPECT_EQ(f.app.launcher.visible, agent_state::LauncherKind::New) << "the launcher stays open";
}

TEST(LauncherForget, AnUnknownLocationLeavesTheFileAloneButRefreshes) {
  LauncherFixture f;
  stores::save_recent_locations(f.app.recent_location_store, {stored("/a", projects::target::Local{})});
  const std::string before = file_text(*f.app.recent_location_store);
  f.run(ToggleLauncherOverlay{true});
  // The file changes behind the launcher's back; the refresh picks it up.
  stores::save_recent_locations(f.app.recent_location_store, {stored("/a", projects::target::Local{}),
                                                              stored("/b", projects::target::Local{})});
  const std::string changed = file_text(*f.app.recent_location_store);
  // Makes sure that the outside change altered the bytes; otherwise the comparison below could not
  // tell an untouched file from one rewritten with the old list.
  ASSERT_NE(before, changed);

  f.run(ForgetRecentLocation{"/zzz", projects::target::Local{}});
  // The launcher was opened with one location. Had it written its own older list back, "/b" would
  // be lost here.
  EXPECT_EQ(file_text(*f.app.recent_location_store), changed);
  EXPECT_EQ(f.app.launcher.rows->locations.size(), 2u);
}

// Project name and title are the same for all launches, so they differ only in project id, agent,
// session and time.
stores::RecentLaunch launch(std::optional<std::string> project_id, std::string agent, std::string session,
                            std::int64_t ts_ms) {
  return {.project_id = std::move(project_id),
          .project_name = "Alpha",
          .agent = std::move(agent),
          .session_id = std::move(session),
          .title = "Alpha",
          .ts_ms = ts_ms};
}

// Four launches newest first; the first carries every optional field. Only the first is the
// session of project "alpha" run with Claude Code under id "s1": the others differ in one way each.
std::vector<stores::RecentLaunch> four_launches() {
  // The optional fields matter in the cases that keep this launch: the store is compared as a
  // whole, so a rewrite that dropped one of them would fail.
  stores::RecentLaunch full = launch("alpha", "claude", "s1", 40);
  full.name = "nightly";
  full.ai_title = "Build repair";
  full.task = "fix the build";
  full.context_used = 12'000;
  full.context_limit = 200'000;
  return {full, launch(std::nullopt, "claude", "s1", 30), launch("alpha", "opencode", "s1", 20),
          launch("alpha", "claude", "s2", 10)};
}

TEST(LauncherForgetSession, RemovesExactlyTheLaunchesOfTheRowAndRebuildsTheShownRows) {
  // The braces in the table fill a forget message in the order project id, project name, agent,
  // session id.
  struct Case {
    const char* name;
    ForgetRecentSession forget;
    std::vector<std::size_t> kept;  // indexes into four_launches()
  };
  // All four values must match. The full row removes index 0 only, since 1 has no project id, 2
  // runs OpenCode and 3 is session s2. The row without an id removes index 1 but not 0, although
  // name, agent and session are equal there: a missing id matches only a missing id.
  const Case cases[] = {
      {"the full row", {"alpha", "Alpha", session::AgentKind::ClaudeCode, "s1"}, {1, 2, 3}},
      {"the row without a project id",
       {std::nullopt, "Alpha", session::AgentKind::ClaudeCode, "s1"},
       {0, 2, 3}},
      {"the OpenCode row", {"alpha", "Alpha", session::AgentKind::OpenCode, "s1"}, {0, 1, 3}},
      {"the other session", {"alpha", "Alpha", session::AgentKind::ClaudeCode, "s2"}, {0, 1, 2}},
      {"no such session", {"alpha", "Alpha", session::AgentKind::ClaudeCode, "s9"}, {0, 1, 2, 3}},
      {"another project's name", {std::nullopt, "Beta", session::AgentKind::ClaudeCode, "s1"}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    LauncherFixture f;
    const std::vector<stores::RecentLaunch> all = four_launches();
    stores::save_recent_launches(f.app.recent_launch_store, all);
    f.run(ToggleLauncherOverlay{false});
    ASSERT_EQ(f.app.launcher.rows->sessions.size(), 4u) << c.name;

    f.run(c.forget);
    std::vector<stores::RecentLaunch> expected;
    for (const std::size_t index : c.kept) expected.push_back(all[index]);
    EXPECT_EQ(stores::load_recent_launches(f.app.recent_launch_store), expected) << c.name;
    // A second fixture builds its rows from the expected list. Comparing with those rows checks
    // that the shown list was really rebuilt, without spelling out each row's fields.
    LauncherFixture reference;
    stores::save_recent_launches(reference.app.recent_launch_store, expected);
    reference.run(ToggleLauncherOverlay{false});
    EXPECT_EQ(f.app.launcher.rows->sessions, reference.app.launcher.rows->sessions) << c.name;
    EXPECT_EQ(f.app.launcher.visible, agent_state::LauncherKind::Recent)
        << "the launcher stays open: " << c.name;
    // No notice appears, not even in the cases where nothing matched: forgetting an unknown
    // session is not a failure.
    EXPECT_FALSE(f.app.status_notice) << c.name;
  }
}

TEST(LauncherForgetSession, WithTheLauncherClosedTheStoreStillForgets) {
  LauncherFixture f;
  stores::save_recent_launches(f.app.recent_launch_store, four_launches());
  // Only the fourth launch has session s2, so three of the four remain.
  f.run(ForgetRecentSession{"alpha", "Alpha", session::AgentKind::ClaudeCode, "s2"});
  EXPECT_EQ(stores::load_recent_launches(f.app.recent_launch_store).size(), 3u);
  EXPECT_FALSE(f.app.launcher.shown()) << "forgetting does not open the launcher";
}

// Files this process writes may not grow past one byte while it lives: every write fails as on a
// full disk, whoever runs the test.
struct NoFileGrowth {
  // Keeps the limit found at the start, so the destructor can put back exactly that one.
  rlimit saved{};
  void (*saved_handler)(int) = nullptr;
  NoFileGrowth() {
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // A write beyond the limit raises this signal, whose default action ends the process. Once it
    // is ignored, the write fails with an error that the store can report. This has to happen
    // before the limit is lowered.
    saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to one byte. The hard limit keeps its value, because a process
    // without privileges could not raise it again afterwards.
    const rlimit tiny{1, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  // Undoes the steps in reverse: the limit goes back first, so no write can meet the tiny limit
  // while the signal has its old handler again.
  ~NoFileGrowth() {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);
  }
};

TEST(LauncherForgetSession, AStoreThatCannotBeWrittenKeepsTheRowAndSaysSo) {
  LauncherFixture f;
  stores::save_recent_launches(f.app.recent_launch_store, four_launches());
  const std::string before = file_text(*f.app.recent_launch_store);
  f.run(ToggleLauncherOverlay{false});
  {
    // The block confines the limit to the one message. The first save and the toggle come before
    // it, and the checks run after it, when files may grow again.
    const NoFileGrowth full_disk;
    f.run(ForgetRecentSession{"alpha", "Alpha", session::AgentKind::ClaudeCode, "s1"});
  }
  // The failed save leaves the old content in place instead of a shortened or empty file.
  EXPECT_EQ(file_text(*f.app.recent_launch_store), before);
  // The rows still agree with the file: nothing was removed on disk, so nothing disappears from
  // the menu.
  EXPECT_EQ(f.app.launcher.rows->sessions.size(), 4u) << "the row stays";
  ASSERT_TRUE(f.app.status_notice);
  EXPECT_EQ(f.app.status_notice->text, "forget failed: the recent sessions could not be saved");
}

}  // namespace
}  // namespace velbrin::agents
