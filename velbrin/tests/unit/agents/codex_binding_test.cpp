// Binding Codex panes to their Codex session: the binding steps, which local poll results may
// advance a binding, and a poll over real rollout files in a Codex home folder.

#include "agents/codex/binding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "agents/status/local_status_poll.h"
#include "agents/status/local_status_results.h"
#include "agents/status/poll_acceptance.h"
#include "agents/status/watch_targets.h"
#include "app/session_close_record.h"
#include "app/window_bookkeeping.h"
#include "app_boot/boot_catalog.h"
#include "panes/session_rows.h"
#include "session/session_spawn.h"
#include "stores/recent_sessions.h"
#include "testing/eventually.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
// Readable failures: the binding's fields by name.
void PrintTo(const agent_state::CodexBinding& binding, std::ostream* out) {
  // The quotes make an empty id print differently from a missing one.
  const auto text = [](const std::optional<std::string>& id) { return id ? "\"" + *id + "\"" : "none"; };
  *out << "{launched_at " << binding.launch.launched_at << ", baseline";
  for (const std::string& id : binding.launch.baseline_ids) *out << " " << id;
  *out << ", seen " << text(binding.seen_id) << " size " << binding.seen_size << ", bound "
       << text(binding.bound_id) << ", candidate " << text(binding.candidate_id) << ", pending "
       << binding.pending << ", prefer_bound " << binding.prefer_bound << "}";
}
namespace {

namespace fs = std::filesystem;
using session::AgentKind;

constexpr std::int64_t kLaunchMs = 1797588000000;  // 2026-12-18T10:00:00Z

// The state right after a launch: nothing seen or bound, and one session, "old", that existed
// before. The launch time is kept as file time while session start times are Unix milliseconds,
// hence the conversion.
agent_state::CodexBinding launched_binding() {
  return agent_state::CodexBinding{
      remote_hosts::CodexLaunchRecord{*panes::unix_ms_to_file_time(kLaunchMs), {"old"}}};
}

agent_state::AgentLiveStatus reading(std::optional<agent_state::SessionRef> found) {
  agent_state::AgentLiveStatus status;
  status.session_ref = std::move(found);
  return status;
}

// One step of the binding: the state before, the session the poll found, and the state expected
// after it.
struct BindingCase {
  const char* name;
  agent_state::CodexBinding before;
  std::optional<agent_state::SessionRef> found;
  agent_state::CodexBinding after;
  bool changed;
  // False where the step must also take the session out of the reading, so that the pane does not
  // show a session that is not its own.
  bool reading_keeps_session;
};

// Sets the seen id, its size and the bound id together because they change together: once "x" is
// bound the seen id is gone and the size is back to 0.
agent_state::CodexBinding with(agent_state::CodexBinding binding, std::optional<std::string> seen,
                               std::uint64_t size, std::optional<std::string> bound) {
  binding.seen_id = std::move(seen);
  binding.seen_size = size;
  binding.bound_id = std::move(bound);
  return binding;
}

TEST(UpdateCodexBinding, APickedSessionBindsOnceItGrewAConfirmedOneAtOnce) {
  const agent_state::CodexBinding fresh = launched_binding();
  const agent_state::CodexBinding seen = with(fresh, "x", 100, std::nullopt);
  const agent_state::CodexBinding bound = with(fresh, std::nullopt, 0, "x");
  // With "x" seen at 100 bytes, a reading of 100 or 90 changes nothing and 101 binds it. The start
  // time may lie up to 2000 ms before the launch; at 2001 ms the session is refused and removed
  // from the reading. The fourth SessionRef field marks a session looked up by a known id: it
  // binds at first sight, even though it began an hour before the launch. A bound pane ignores
  // other sessions.
  const std::vector<BindingCase> cases = {
      {"no session in the reading", fresh, std::nullopt, fresh, false, false},
      {"an empty session id", fresh, agent_state::SessionRef{"", 10}, fresh, false, true},
      {"first sight of a picked session", fresh, agent_state::SessionRef{"x", 100, kLaunchMs + 500}, seen,
       true, true},
      {"the same size again", seen, agent_state::SessionRef{"x", 100}, seen, false, true},
      {"a smaller size", seen, agent_state::SessionRef{"x", 90}, seen, false, true},
      {"grown", seen, agent_state::SessionRef{"x", 101}, bound, true, true},
      {"another session replaces the seen one", seen, agent_state::SessionRef{"y", 500},
       with(fresh, "y", 500, std::nullopt), true, true},
      {"looked up by a known id", fresh, agent_state::SessionRef{"x", 1, kLaunchMs - 3'600'000, true}, bound,
       true, true},
      {"already bound", bound, agent_state::SessionRef{"y", 900, std::nullopt, true}, bound, false, true},
      {"picked but begun before the launch", seen, agent_state::SessionRef{"z", 900, kLaunchMs - 2001}, seen,
       false, false},
      {"begun within the launch slack", fresh, agent_state::SessionRef{"z", 9, kLaunchMs - 2000},
       with(fresh, "z", 9, std::nullopt), true, true},
  };
  for (const BindingCase& c : cases) {
    SCOPED_TRACE(c.name);
    agent_state::CodexBinding binding = c.before;
    agent_state::AgentLiveStatus status = reading(c.found);
    // The time is a minute past the launch, but none of these bindings has a candidate waiting, so
    // the thirty-second rule tested below plays no part.
    EXPECT_EQ(update_codex_binding(binding, status, *panes::unix_ms_to_file_time(kLaunchMs + 60'000)),
              c.changed);
    EXPECT_EQ(binding, c.after);
    EXPECT_EQ(status.session_ref.has_value(), c.reading_keeps_session);
  }
}

// A binding a conversation reset left at `kLaunchMs`, with the previous session waiting.
agent_state::CodexBinding waiting(std::optional<std::string> candidate) {
  // The launch time doubles as the time of the reset, so the thirty seconds are counted from it.
  agent_state::CodexBinding binding = launched_binding();
  binding.candidate_id = std::move(candidate);
  binding.pending = true;
  binding.prefer_bound = true;
  return binding;
}

TEST(UpdateCodexBinding, TheWaitingSessionIsBoundAgainAfterThirtySecondsWithoutANewOne) {
  // Taking the old session back moves it from candidate to bound and ends the wait; prefer_bound
  // stays set.
  agent_state::CodexBinding taken_back = waiting(std::nullopt);
  taken_back.pending = false;
  taken_back.bound_id = "old-1";
  // While the new session is only seen, the old one stays as candidate and the wait goes on, so it
  // can still be taken back.
  agent_state::CodexBinding new_seen = waiting("old-1");
  new_seen.seen_id = "new-2";
  new_seen.seen_size = 40;
  // Binding the new session drops the candidate for good.
  agent_state::CodexBinding new_bound = waiting(std::nullopt);
  new_bound.pending = false;
  new_bound.bound_id = "new-2";
  struct Case {
    const char* name;
    agent_state::CodexBinding before;
    std::optional<agent_state::SessionRef> found;
    std::int64_t now_ms;
    agent_state::CodexBinding after;
  };
  // At 29,999 ms the pane still waits and at 30,000 ms "old-1" is bound again. A clock 60 seconds
  // behind the launch must not count as a long wait. In the last row 90 seconds have passed, yet
  // "new-2" grew from 40 to 41 bytes and wins over the waiting session.
  const std::vector<Case> cases = {
      {"not yet 30 s", waiting("old-1"), std::nullopt, kLaunchMs + 29'999, waiting("old-1")},
      {"30 s without a session", waiting("old-1"), std::nullopt, kLaunchMs + 30'000, taken_back},
      {"the clock went back", waiting("old-1"), std::nullopt, kLaunchMs - 60'000, waiting("old-1")},
      {"nothing waits", waiting(std::nullopt), std::nullopt, kLaunchMs + 90'000, waiting(std::nullopt)},
      {"a new session is only seen at first", waiting("old-1"),
       agent_state::SessionRef{"new-2", 40, kLaunchMs + 1'000}, kLaunchMs + 2'000, new_seen},
      {"the new session grew", new_seen, agent_state::SessionRef{"new-2", 41, kLaunchMs + 1'000},
       kLaunchMs + 90'000, new_bound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    agent_state::CodexBinding binding = c.before;
    agent_state::AgentLiveStatus status = reading(c.found);
    const bool changed = update_codex_binding(binding, status, *panes::unix_ms_to_file_time(c.now_ms));
    EXPECT_EQ(binding, c.after);
    // The returned flag has to be true exactly when the binding differs from what it was, so a
    // caller can rely on it without comparing.
    EXPECT_EQ(changed, c.after != c.before);
  }
}

// A target whose rollout is the only thing that varies for a given key, which lets a row below
// change just the binding of one pane.
LocalStatusTarget codex_target(std::uint64_t key, std::string rollout) {
  LocalStatusTarget target;
  target.key = key;
  target.kind = AgentKind::Codex;
  target.codex_launch = CodexLaunch{std::move(rollout), 1, {}};
  return target;
}

// Two conditions must hold: the generation is newer than the last one taken, and the targets the
// poll was asked about equal those of now. A pane bound, opened or closed in between spoils the
// whole result, since the poll chose sessions for a list that no longer holds.
TEST(AcceptCodexPoll, OnlyANewerResultForTheCodexTargetsAsTheyAreNow) {
  const std::vector<LocalStatusTarget> now = {codex_target(1, ""), codex_target(2, "b")};
  struct Case {
    const char* name;
    std::vector<LocalStatusTarget> request;
    std::vector<LocalStatusTarget> current;
    std::uint64_t generation;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"newer, same list", now, now, 8, true},
      {"the same generation", now, now, 7, false},
      {"an older generation", now, now, 3, false},
      {"a pane bound meanwhile", now, {codex_target(1, "a"), codex_target(2, "b")}, 8, false},
      {"a pane opened meanwhile",
       now,
       {codex_target(1, ""), codex_target(2, "b"), codex_target(3, "")},
       8,
       false},
      {"a pane closed meanwhile", now, {codex_target(2, "b")}, 8, false},
      {"no Codex pane watched", {}, {}, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t last = 7;
    EXPECT_EQ(accept_codex_poll(last, c.generation, c.request, c.current), c.accepted);
    // A refused result leaves the last generation at 7, so it does not keep a later, valid poll
    // from being accepted.
    EXPECT_EQ(last, c.accepted ? c.generation : 7u);
  }
}

// A main window showing the Agent Dock, so every local pane is watched.
struct Desk {
  app::App app;
  UsageCache cache;
  Desk() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app.window_states.at(runtime::WindowId{1}).side_panel_view = runtime::SidePanelView::AgentDock;
  }
  // The pane has no child process, so a poll has to choose its rollout by folder and launch time.
  // It enters the watch table as launched at kLaunchMs.
  dock::PaneId codex_pane(const std::string& cwd) {
    pane_table::PaneSession session{.agent = AgentKind::Codex, .cwd = cwd};
    session.kind = pane_table::SessionKind::Codex;
    const dock::PaneId pane = app.panes.insert(std::move(session));
    app.codex_watch_table[pane] = launched_binding();
    return pane;
  }
  // Stores the targets as they are at the time of the call, which makes it the start of the poll;
  // a binding changed afterwards makes this result out of date.
  LocalAgentStatusLoaded result(std::vector<agent_state::PaneLiveStatus> statuses,
                                std::uint64_t generation) const {
    return {std::move(statuses), std::nullopt, watched_local_targets(app, app, app, app), generation};
  }
};

// Each row spoils one part of an otherwise good result, and only the untouched one may move the
// binding, from nothing to seen.
TEST(LocalStatusResults, StaleChangedOrStrayResultsAdvanceNoBinding) {
  struct Case {
    const char* name;
    std::uint64_t generation;   // the last taken is 10
    bool list_changed;          // a pane was bound after the poll started
    std::uint64_t pane_offset;  // 0: the Codex pane; else a pane index that does not exist
    bool seen;
  };
  const std::vector<Case> cases = {
      {"current", 11, false, 0, true},
      {"stale generation", 10, false, 0, false},
      {"changed list", 11, true, 0, false},
      {"unknown pane", 11, false, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    const dock::PaneId pane = desk.codex_pane("/work/app");
    const dock::PaneId other = desk.codex_pane("/work/other");
    desk.app.codex_poll_generation = 10;
    LocalAgentStatusLoaded loaded =
        desk.result({{pane.value + c.pane_offset, reading(agent_state::SessionRef{"x", 100, kLaunchMs + 1})}},
                    c.generation);
    // Must follow result(), which has stored the old list by now. The other pane is the one bound,
    // which shows that a change to one pane holds back the result for all of them.
    if (c.list_changed) desk.app.codex_watch_table[other].bound_id = "bound-meanwhile";

    apply_local_agent_statuses(desk.app, desk.app, desk.app, desk.app, desk.app, desk.app, loaded,
                               desk.cache);

    EXPECT_EQ(desk.app.codex_watch_table.at(pane).seen_id == "x", c.seen);
    EXPECT_FALSE(desk.app.codex_watch_table.at(pane).bound_id);
    // Reaching the table with operator[] for pane 40 would add an entry and make the size three.
    EXPECT_EQ(desk.app.codex_watch_table.size(), 2u) << "no binding made for a stray pane";
  }
}

TEST(LocalStatusResults, AShellPaneReportingARolloutGetsNoBinding) {
  Desk desk;
  const dock::PaneId codex = desk.codex_pane("/work/app");
  const dock::PaneId shell = desk.app.panes.insert(pane_table::PaneSession{.cwd = "/work/app"});
  // The reading is marked as looked up by id, which would bind a Codex pane at once, so the
  // missing entry shows that the kind of pane decides.
  apply_local_agent_statuses(
      desk.app, desk.app, desk.app, desk.app, desk.app, desk.app,
      desk.result({{shell.value, reading(agent_state::SessionRef{"x", 100, kLaunchMs + 1, true})}}, 1),
      desk.cache);
  EXPECT_FALSE(desk.app.codex_watch_table.contains(shell));
  EXPECT_EQ(desk.app.codex_watch_table.at(codex), launched_binding());
}

// Codex's rollout files in a Codex home folder of their own.
struct CodexHome {
  // Comes before the variable that holds its path, so it is created first and removed last.
  testing_support::TempFolder folder;
  testing_support::ScopedVariable home{"CODEX_HOME", folder.path().string()};
  // The day folder and the time in the name are the same for each session here; the differing
  // start times are in the record that write puts inside the file.
  fs::path rollout(const std::string& id) const {
    return folder.path() / "sessions" / "2026" / "12" / "18" /
           ("rollout-2026-12-18T10-00-00-" + id + ".jsonl");
  }
  // Starts the file over with a single session_meta line, whose start time and working folder are
  // what a launch is matched against.
  void write(const std::string& id, const std::string& started, const std::string& cwd) const {
    fs::create_directories(rollout(id).parent_path());
    std::ofstream(rollout(id)) << R"({"timestamp":")" << started
                               << R"(","type":"session_meta","payload":{"id":")" << id << R"(","cwd":")"
                               << cwd << R"("}})"
                               << "\n";
  }
  // Appends one prompt. That makes the file larger, which a picked session needs before it is
  // bound, and supplies the task text shown for the session.
  void grow(const std::string& id, const std::string& prompt = "fix the tests") const {
    std::ofstream(rollout(id), std::ios::app)
        << R"({"type":"event_msg","payload":{"type":"user_message","message":")" << prompt << R"("}})"
        << "\n";
  }
};

TEST(CodexBindingPoll, TheNewRolloutOfTheProjectIsBoundOnceItGrowsAndNamesTheClosedPane) {
  CodexHome codex;
  // The only one of the four rollouts that fits the pane: begun three seconds after the launch, in
  // the pane's folder, and not in the baseline. Each of the others fails on one or more of these.
  const std::string mine = "0199d000-1111-7222-8333-444455556666";
  codex.write("0199a000-1111-7222-8333-444455556666", "2026-12-18T09:00:00Z",
              "/work/app");  // in the baseline
  codex.write("0199b000-1111-7222-8333-444455556666", "2026-12-18T09:59:00Z",
              "/work/app");  // before the launch
  codex.write("0199c000-1111-7222-8333-444455556666", "2026-12-18T10:00:05Z", "/work/elsewhere");
  codex.write(mine, "2026-12-18T10:00:03Z", "/work/app");
  testing_support::TempFolder store;
  Desk desk;
  desk.app.recent_launch_store = store.path() / "recent_sessions.json";
  desk.app.project_catalog.projects = {{projects::catalog_target::Local{}, "id-a", "App", "/work/app"}};
  desk.app.project_entries = app_boot::project_entries(desk.app.project_catalog);
  const dock::PaneId pane = desk.codex_pane("/work/app");
  // Needed for the end of the test: the close records a launch only for a pane whose project
  // matches the catalog.
  desk.app.panes.find(pane)->project = pane_table::PaneProject{"App", "/work/app", projects::target::Local{}};
  desk.app.codex_watch_table[pane].launch.baseline_ids = {"0199a000-1111-7222-8333-444455556666"};
  project_view::CodexRolloutRegistry registry;
  // One full poll: take the targets, read the rollouts, apply the result. It returns the targets
  // from before the result was applied, so a binding made by this poll appears in the targets of
  // the next.
  const auto poll = [&] {
    const std::vector<LocalStatusTarget> targets =
        watched_local_targets(desk.app, desk.app, desk.app, desk.app);
    const runtime::AppMessage message = run_local_status_poll(targets, true, registry, desk.cache);
    apply_local_agent_statuses(desk.app, desk.app, desk.app, desk.app, desk.app, desk.app,
                               *message.get_if<LocalAgentStatusLoaded>(), desk.cache);
    return targets;
  };

  poll();
  EXPECT_EQ(desk.app.codex_watch_table.at(pane).seen_id, mine);
  EXPECT_EQ(codex_bound_session_id(desk.app, pane), std::nullopt) << "picked once, not yet bound";
  poll();
  EXPECT_EQ(codex_bound_session_id(desk.app, pane), std::nullopt) << "the rollout did not grow";
  // The first poll noted the size and the second found it unchanged; this extra line is the growth
  // that lets the third one bind.
  codex.grow(mine);
  poll();
  EXPECT_EQ(codex_bound_session_id(desk.app, pane), mine);
  EXPECT_EQ(poll().front().codex_launch->rollout_id, mine) << "later polls look the bound rollout up";

  // No id was set on the pane by hand, so the stored id below has to come from what the polls
  // learned.
  ASSERT_TRUE(app::save_session_on_close(desk.app, pane).has_value());
  const std::vector<stores::RecentLaunch> launches =
      stores::load_recent_launches(desk.app.recent_launch_store);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].session_id, mine);
  EXPECT_EQ(launches[0].agent, "codex");
}

// Two Codex panes in one folder, the later one launched `later_ms` after the other, polled as the
// status stream polls them.
struct TwoLaunches {
  // Members are initialized in this order: the Codex home is in place first, then the desk, then
  // the two panes that are inserted into it. Both panes start with the same launch time, and the
  // constructor moves the later one.
  CodexHome codex;
  Desk desk;
  dock::PaneId early = desk.codex_pane("/work/app");
  dock::PaneId late = desk.codex_pane("/work/app");
  project_view::CodexRolloutRegistry registry;
  explicit TwoLaunches(std::int64_t later_ms) {
    desk.app.codex_watch_table[late].launch.launched_at = *panes::unix_ms_to_file_time(kLaunchMs + later_ms);
  }
  // The targets are taken anew each time, so what one poll bound counts in the next. The registry
  // is the same one throughout.
  void poll() {
    const std::vector<LocalStatusTarget> targets =
        watched_local_targets(desk.app, desk.app, desk.app, desk.app);
    const runtime::AppMessage message = run_local_status_poll(targets, true, registry, desk.cache);
    apply_local_agent_statuses(desk.app, desk.app, desk.app, desk.app, desk.app, desk.app,
                               *message.get_if<LocalAgentStatusLoaded>(), desk.cache);
  }
};

// Two Codex sessions started half a minute apart in one folder: each card follows its own
// rollout, also while the other's is the newer one, and binds only to it.
TEST(CodexBindingPoll, TwoSessionsInOneFolderEachFollowOnlyTheirOwnRollout) {
  const std::string first = "0199e000-1111-7222-8333-444455556666";
  const std::string second = "0199f000-1111-7222-8333-444455556666";
  // Puts the launches at 10:00:00 and 10:00:30, against which the rollout start times below are to
  // be read.
  TwoLaunches folder(30'000);
  const CodexHome& codex = folder.codex;
  const Desk& desk = folder.desk;
  const dock::PaneId early = folder.early, late = folder.late;
  // Gives "nothing" both for a pane without a status and for a status without a session, so a
  // failed check prints a word instead of throwing.
  const auto shown = [&](dock::PaneId pane) -> std::string {
    const auto status = desk.app.pane_status.find(pane);
    if (status == desk.app.pane_status.end() || !status->second.session_ref) return "nothing";
    return status->second.session_ref->session_id;
  };
  const auto task = [&](dock::PaneId pane) -> std::string {
    const auto& activity = desk.app.pane_status.at(pane).activity;
    return activity && activity->task ? *activity->task : "";
  };

  // Only the later session has written its rollout yet: the earlier one shows nothing of it.
  codex.write(second, "2026-12-18T10:00:31Z", "/work/app");
  // This rollout began at 10:00:31, after both launches. The earlier pane must leave it alone even
  // though it is the only file there, because a later launch came before it.
  codex.grow(second, "write the docs");
  folder.poll();
  EXPECT_EQ(shown(early), "nothing");
  EXPECT_EQ(shown(late), second);

  // Then the earlier one's, begun before the later launch.
  codex.write(first, "2026-12-18T10:00:01Z", "/work/app");
  // This one began at 10:00:01, about half a minute before the later launch and far outside the
  // two seconds of slack, so the later pane cannot take it.
  codex.grow(first, "fix the parser");
  folder.poll();
  EXPECT_EQ(shown(early), first);
  EXPECT_EQ(shown(late), second);
  EXPECT_EQ(task(early), "fix the parser");
  EXPECT_EQ(task(late), "write the docs");

  // Both sessions were seen by the previous poll at their old sizes, so one more line in each is
  // what binds them.
  codex.grow(first, "and the lexer");
  codex.grow(second, "and the index");
  folder.poll();
  EXPECT_EQ(codex_bound_session_id(desk.app, early), first);
  EXPECT_EQ(codex_bound_session_id(desk.app, late), second);
  folder.poll();
  EXPECT_EQ(shown(early), first) << "a bound pane keeps its rollout";
  EXPECT_EQ(shown(late), second);
}

// Two Codex sessions started a second apart in one folder, the earlier one writing its rollout
// only after the later one's: whether the polls begin before or after the earlier rollout is
// written, the later launch keeps the rollout begun first after it, and the earlier launch the
// other, though it is the newer.
TEST(CodexBindingPoll, ALaterLaunchKeepsTheRolloutBegunFirstAfterItWhileAnEarlierOneWaits) {
  // The names follow the launches, not the files: the rollout called first begins at 10:00:06,
  // after the one called second at 10:00:02.
  const std::string first = "0199a200-1111-7222-8333-444455556666";
  const std::string second = "0199b200-1111-7222-8333-444455556666";
  struct Case {
    const char* name;
    bool earlier_written_before_first_poll;
  };
  for (const Case c : {Case{"polled once before the earlier rollout exists", false},
                       Case{"both rollouts there at the first poll", true}}) {
    SCOPED_TRACE(c.name);
    // The later launch is at 10:00:01, so both rollouts began after both launches and start times
    // alone rule out neither for either pane.
    TwoLaunches folder(1'000);
    // Held in a lambda so that the same write can come before or after the first poll.
    const auto write_first = [&] { folder.codex.write(first, "2026-12-18T10:00:06Z", "/work/app"); };

    folder.codex.write(second, "2026-12-18T10:00:02Z", "/work/app");
    if (c.earlier_written_before_first_poll) write_first();
    folder.poll();
    if (!c.earlier_written_before_first_poll) write_first();
    // Both files grow in each round, so a session seen in one round can be bound in the next; the
    // remaining rounds check that the choice does not change afterwards.
    for (int round = 0; round < 4; ++round) {
      folder.codex.grow(first);
      folder.codex.grow(second);
      folder.poll();
    }
    EXPECT_EQ(codex_bound_session_id(folder.desk.app, folder.early), first);
    EXPECT_EQ(codex_bound_session_id(folder.desk.app, folder.late), second);
  }
}

// A later launch whose rollout is bound no longer bounds the earlier one's window: a session
// that wrote its rollout only after the later launch still finds it.
TEST(CodexBindingPoll, ARolloutBegunAfterALaterBoundLaunchStillFindsItsSession) {
  const std::string early_rollout = "0199a100-1111-7222-8333-444455556666";
  const std::string late_rollout = "0199b100-1111-7222-8333-444455556666";
  TwoLaunches folder(30'000);
  const Desk& desk = folder.desk;
  const dock::PaneId early = folder.early, late = folder.late;
  // Bound by hand, so the test begins where the later launch has already found its session.
  folder.desk.app.codex_watch_table[late].bound_id = late_rollout;
  folder.codex.write(late_rollout, "2026-12-18T10:00:31Z", "/work/app");
  // Begins at 10:01:00, half a minute after the later launch. Were that launch still unbound, this
  // rollout would lie past the end of the earlier pane's window.
  folder.codex.write(early_rollout, "2026-12-18T10:01:00Z", "/work/app");

  const std::vector<LocalStatusTarget> targets =
      watched_local_targets(desk.app, desk.app, desk.app, desk.app);
  ASSERT_EQ(targets.size(), 2u);
  // The early pane was inserted first and is the first target. The bound rollout is excluded for
  // it by id, so the later launch need not limit it by time, and next_launch_at is empty.
  EXPECT_EQ(targets[0].codex_launch->claimed_ids, std::set<std::string>{late_rollout});
  EXPECT_EQ(targets[0].codex_launch->next_launch_at, std::nullopt);
  folder.poll();
  ASSERT_TRUE(desk.app.pane_status.at(early).session_ref);
  EXPECT_EQ(desk.app.pane_status.at(early).session_ref->session_id, early_rollout);
  EXPECT_EQ(desk.app.pane_status.at(late).session_ref->session_id, late_rollout);
}

// What a pane's card shows of its Codex session: the session id and the task of its prompts.
struct Card {
  // The default stands for a card without a session, so card_of can return an empty Card and a
  // comparison still prints something readable.
  std::string session = "nothing";
  std::string task;
  friend bool operator==(const Card&, const Card&) = default;
};
std::ostream& operator<<(std::ostream& out, const Card& card) {
  return out << card.session << " (" << card.task << ")";
}
// A pane without a status or a session gives the default card; a session without a task gives its
// id and an empty task.
Card card_of(const app::App& app, dock::PaneId pane) {
  const auto status = app.pane_status.find(pane);
  if (status == app.pane_status.end() || !status->second.session_ref) return {};
  const auto& activity = status->second.activity;
  return {status->second.session_ref->session_id, activity && activity->task ? *activity->task : ""};
}

// Two Codex panes in one folder, neither bound (no one typed in the earlier one since it began):
// closing the later pane leaves the earlier card on its own session, never on the closed one's.
TEST(CodexBindingPoll, AClosedPanesSessionIsNeverHandedToAnotherPane) {
  const std::string early_rollout = "0199a300-1111-7222-8333-444455556666";
  const std::string late_rollout = "0199b300-1111-7222-8333-444455556666";
  TwoLaunches folder(30'000);
  testing_support::TempFolder store;
  // The close below writes a recent launch, so the store has to point into a temporary folder.
  folder.desk.app.recent_launch_store = store.path() / "recent_sessions.json";
  folder.codex.write(early_rollout, "2026-12-18T10:00:01Z", "/work/app");
  folder.codex.grow(early_rollout, "fix the parser");
  folder.codex.write(late_rollout, "2026-12-18T10:00:31Z", "/work/app");
  folder.codex.grow(late_rollout, "write the docs");
  folder.poll();
  // Only the later session grows, so this poll binds the later pane and leaves the earlier one
  // merely following its rollout, the state the test needs.
  folder.codex.grow(late_rollout, "and the index");
  folder.poll();
  ASSERT_EQ(card_of(folder.desk.app, folder.early), (Card{early_rollout, "fix the parser"}));
  ASSERT_EQ(codex_bound_session_id(folder.desk.app, folder.late), late_rollout);

  // After this the pane that claimed the newer rollout is gone, while the file stays in the same
  // folder. The polls must not give it to the earlier pane, whose own session is still unbound.
  ASSERT_TRUE(app::save_session_on_close(folder.desk.app, folder.late).has_value());
  // Several polls, because a wrong pick could be seen in one and take hold in a later one.
  for (int round = 0; round < 3; ++round) {
    folder.poll();
    EXPECT_EQ(card_of(folder.desk.app, folder.early), (Card{early_rollout, "fix the parser"})) << round;
  }
  EXPECT_NE(codex_bound_session_id(folder.desk.app, folder.early), late_rollout);
}

// A stand-in for Codex that writes its session as Codex 0.177 does: the rollout of the day under
// $CODEX_HOME/sessions, its session record first, then the prompt, the file held open while the
// session lasts.
constexpr std::string_view kFakeCodex = R"(dir="$CODEX_HOME/sessions/2026/12/18"
mkdir -p "$dir"
exec 3>>"$dir/rollout-2026-12-18T10-00-00-$ID.jsonl"
printf '{"timestamp":"%s","type":"session_meta","payload":{"id":"%s","timestamp":"%s","cwd":"/work/app","originator":"codex_cli_rs","cli_version":"0.177.0","source":"cli","model_provider":"openai"}}\n' "$STARTED" "$ID" "$STARTED" >&3
printf '{"timestamp":"%s","type":"event_msg","payload":{"type":"user_message","message":"%s","images":[]}}\n' "$STARTED" "$PROMPT" >&3
exec sleep 600
)";

// Runs the script in a real terminal session and returns its process handle, or null when it could
// not be started. It returns only after the script has written its rollout, so a poll right after
// it finds the file.
std::shared_ptr<os::ChildProcessHandle> fake_codex(const CodexHome& codex, const std::string& id,
                                                   const std::string& started, const std::string& prompt) {
  auto spawn = session::spawn_terminal_session({.program = "/bin/sh",
                                                .args = {"-c", std::string(kFakeCodex)},
                                                .env = {{"CODEX_HOME", codex.folder.path().string()},
                                                        {"ID", id},
                                                        {"STARTED", started},
                                                        {"PROMPT", prompt}}},
                                               "codex", 80, 24);
  EXPECT_TRUE(spawn) << spawn.error();
  const fs::path rollout = codex.rollout(id);
  // The prompt is in the last line the script writes, so once it can be read the session record
  // before it is there too. The file is opened again on each try to pick up what was added.
  EXPECT_TRUE(testing_support::eventually([&] {
    std::ifstream in(rollout);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return text.find(prompt) != std::string::npos;
  })) << rollout;
  return spawn ? spawn->handle : nullptr;
}

// Each card follows the rollout its own Codex writes, also where the launch times alone would
// give it the other's or none: the earlier launch's Codex began its rollout only after the later
// launch's did.
TEST(CodexBindingPoll, EachPaneFollowsTheRolloutItsOwnCodexHoldsOpen) {
  const std::string early_rollout = "0199a400-1111-7222-8333-444455556666";
  const std::string late_rollout = "0199b400-1111-7222-8333-444455556666";
  TwoLaunches folder(30'000);
  // Giving the pane this child is what links it to its rollout: the script opens the file on
  // descriptor 3 and then becomes sleep through exec, so the same process goes on holding it open.
  folder.desk.app.panes.find(folder.late)->child =
      fake_codex(folder.codex, late_rollout, "2026-12-18T10:00:35Z", "write the docs");
  // Begins at 10:00:40, after the later launch at 10:00:30 and after that launch's own rollout at
  // 10:00:35, so by time alone the earlier pane would not get it.
  folder.desk.app.panes.find(folder.early)->child =
      fake_codex(folder.codex, early_rollout, "2026-12-18T10:00:40Z", "fix the parser");

  folder.poll();
  EXPECT_EQ(card_of(folder.desk.app, folder.early), (Card{early_rollout, "fix the parser"}));
  EXPECT_EQ(card_of(folder.desk.app, folder.late), (Card{late_rollout, "write the docs"}));
  // One poll is enough and the file did not grow: a rollout held open by the pane's own process
  // needs no second look.
  EXPECT_EQ(codex_bound_session_id(folder.desk.app, folder.early), early_rollout) << "bound at once";
  EXPECT_EQ(codex_bound_session_id(folder.desk.app, folder.late), late_rollout);

  // A binding the polls guessed gives way to what the pane's own Codex writes.
  folder.desk.app.codex_watch_table.at(folder.early).bound_id = late_rollout;
  // The wrong id was set on the early pane by hand. A bound pane otherwise ignores other sessions;
  // here the open file outranks the binding and puts the right id back.
  folder.poll();
  EXPECT_EQ(codex_bound_session_id(folder.desk.app, folder.early), early_rollout);
  EXPECT_EQ(card_of(folder.desk.app, folder.early), (Card{early_rollout, "fix the parser"}));
}

}  // namespace
}  // namespace velbrin::agents
