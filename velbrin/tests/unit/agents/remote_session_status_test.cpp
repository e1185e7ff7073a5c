// The status of agent panes on SSH hosts from the per-host status scripts: the watch, which
// batches are taken, how a batch reaches the panes; and the listing of remote Claude Code
// folders that prunes the recent launches.

#include "agents/status/remote_session_status.h"
#include "app_boot/boot_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "agents/status/remote_claude_scan.h"
#include "agents/status/session_status_stream.h"
#include "agents/status/session_status_subscription.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "panes/session_panes.h"
#include "remote_hosts/status_jobs_by_host.h"
#include "runtime/dock_actions.h"
#include "session/session_reader.h"
#include "stores/recent_sessions.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

using session::AgentKind;

// Desk::ssh and running_ssh spell out this same host and port, and the tables of taken sequences
// and open requests are keyed by the pair. Change one spelling and the lookups by kBox miss. The
// port counts: ann@box at 2200 is another host in the poll test below.
const remote_hosts::StatusHost kBox{"ann@box", 2222};

// An app with one main window, its side panel on the agent dock. Tests fill its tables by hand,
// then pass the same app for several parameters of the functions under test. The usual path is to
// insert panes, let session_status_job turn them into a job, wrap statuses for that job with
// loaded, and apply the batch.
struct Desk {
  app::App app;
  Desk() {
    // The window has to be opened first: show_dock looks its state up with at, which needs an
    // entry for window 1.
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    show_dock(true);
  }
  void show_dock(bool shown) {
    app.window_states.at(runtime::WindowId{1}).side_panel_view =
        shown ? runtime::SidePanelView::AgentDock : runtime::SidePanelView::Projects;
  }
  // Puts a pane into the table without a child process or a tab. Its cwd is /srv/app whatever
  // folder the launch target names, and that cwd is what the expected targets below carry.
  dock::PaneId pane(std::optional<AgentKind> agent, std::optional<pane_table::LaunchTarget> where) {
    pane_table::PaneSession session{.agent = agent, .cwd = "/srv/app"};
    // The cast needs the agents to have the same numeric values in AgentKind and SessionKind. A
    // pane without an agent keeps the default kind.
    if (agent) session.kind = static_cast<pane_table::SessionKind>(*agent);
    session.launch_target = std::move(where);
    return app.panes.insert(std::move(session));
  }
  dock::PaneId ssh(AgentKind agent) {
    return pane(agent, pane_table::launch_target::Ssh{"ann@box", "/srv/app", 2222});
  }
  // An SSH agent pane with a live child in a tab.
  dock::PaneId running_ssh(AgentKind agent) {
    // The child is a local shell that sleeps, so no host is contacted. The pane becomes an SSH
    // pane afterwards, when its launch target is overwritten.
    const auto pane = panes::start_pane_session(
        app, app, app, app, app::window_content(app),
        session::PtyCommand{.program = "/bin/sh", .args = {"-c", "sleep 30"}}, "agent", {}, agent);
    EXPECT_TRUE(pane.has_value());
    pane_table::PaneSession& session = *app.panes.find(*pane);
    session.cwd = "/srv/app";
    session.launch_target = pane_table::launch_target::Ssh{"ann@box", "/srv/app", 2222};
    EXPECT_TRUE(runtime::dock_as_new_tab(app, *pane));
    return *pane;
  }
  // The job is built from the app as it is at this call, so the batch answers the current watch. A
  // pane opened after the call makes the batch one for an outdated watch, which is how the
  // changed-watch case below is made.
  RemoteSessionStatusLoaded loaded(std::vector<remote::RemoteSessionStatus> statuses, std::uint64_t sequence,
                                   bool on_demand = false) const {
    return {{session_status_job(app, app), {std::move(statuses), {}}, sequence, on_demand}};
  }
};

// A status finds its pane by key, the pane's number. The figures are the ones later checks expect
// back: 500 of 200000 tokens, the model opus, and Waiting, which is stored as Attention.
remote::RemoteSessionStatus status(dock::PaneId pane, std::optional<std::string> session_id) {
  remote::RemoteSessionStatus s;
  s.key = pane.value;
  s.session_id = std::move(session_id);
  s.model = "opus";
  s.tokens = std::pair<std::uint64_t, std::uint64_t>{500, 200000};
  s.last_prompt = "ship it";
  s.activity = remote::AgentActivity::Waiting;
  return s;
}

// Six panes go in and three come out as targets, one for each agent. The Claude pane without a
// session, the local pane and the shell are left out. Ids and keys are compared, so a target taken
// from the wrong pane fails too.
TEST(SessionStatusWatch, AgentPanesOnSshHostsByAgentWhetherTheDockShowsOrNot) {
  Desk desk;
  const dock::PaneId quiet_claude = desk.ssh(AgentKind::ClaudeCode);  // names no session: left out
  const dock::PaneId claude = desk.ssh(AgentKind::ClaudeCode);
  desk.app.panes.find(claude)->launch_session_id = "c-1";
  const dock::PaneId codex = desk.running_ssh(AgentKind::Codex);
  // The binding's time is a large base plus 90'000. The target expected below has not_before_ms 9:
  // the base is subtracted and the rest divided by 10'000.
  desk.app.codex_watch_table[codex] = agent_state::CodexBinding{{116'444'736'000'000'000 + 90'000, {}}};
  const dock::PaneId opencode = desk.ssh(AgentKind::OpenCode);
  desk.pane(AgentKind::ClaudeCode, pane_table::launch_target::Local{});
  desk.pane(std::nullopt, pane_table::launch_target::Ssh{"box", "/srv", std::nullopt});  // a shell
  (void)quiet_claude;

  const remote_hosts::RemoteStatusWatch watch = session_status_watch(desk.app, desk.app);
  ASSERT_EQ(watch.job.claude_targets.size(), 1u);
  EXPECT_EQ(
      watch.job.claude_targets[0],
      (remote::ClaudeRemoteTarget{
          .host = "ann@box", .session_id = "c-1", .cwd = "/srv/app", .key = claude.value, .port = 2222}));
  ASSERT_EQ(watch.job.codex_targets.size(), 1u);
  EXPECT_EQ(watch.job.codex_targets[0],
            (remote::CodexRemoteTarget{
                .not_before_ms = 9, .host = "ann@box", .cwd = "/srv/app", .key = codex.value, .port = 2222}));
  ASSERT_EQ(watch.job.opencode_targets.size(), 1u);
  EXPECT_EQ(watch.job.opencode_targets[0].key, opencode.value);
  ASSERT_EQ(watch.job.helper_targets.size(), 1u) << "the Codex pane has no figures yet";
  EXPECT_EQ(watch.job.helper_targets[0].key, codex.value);
  EXPECT_EQ(watch.job.helper_targets[0].params.at("skip_subscription"), "1");
  // Three agents' targets share ann@box at 2222, so they make one row. With the flag set there are
  // no rows, although the same watch still has targets.
  EXPECT_EQ(session_status_rows(desk.app, desk.app, false).size(), 1u) << "one host";
  EXPECT_TRUE(session_status_rows(desk.app, desk.app, true).empty());

  // Until now the Codex target had a time and no session id. Once the binding has an id, the
  // target carries it.
  desk.app.codex_watch_table[codex].bound_id = "x-1";
  EXPECT_EQ(session_status_job(desk.app, desk.app).codex_targets[0].session_id, "x-1")
      << "the bound session is looked up";

  // The status bar and the question before closing a tab count these panes in every window.
  const remote_hosts::RemoteStatusJob shown = session_status_job(desk.app, desk.app);
  // The job was captured while the dock was shown and is compared as a whole, so a change to any
  // target would show, not just a lost one.
  desk.show_dock(false);
  EXPECT_EQ(session_status_job(desk.app, desk.app), shown) << "the hidden dock stopped the watch";
  EXPECT_EQ(session_status_rows(desk.app, desk.app, false).size(), 1u);

  // A pane kept open after its agent ended is asked about no more.
  desk.app.panes.find(codex)->end_state = vt::SessionExited{0};
  // The job is built again because the earlier ones are snapshots. Helper targets are searched by
  // key, which tests this pane alone, and the Claude target has to survive its neighbour's end.
  const remote_hosts::RemoteStatusJob ended = session_status_job(desk.app, desk.app);
  EXPECT_TRUE(ended.codex_targets.empty());
  EXPECT_TRUE(
      std::ranges::none_of(ended.helper_targets, [&](const auto& t) { return t.key == codex.value; }));
  EXPECT_EQ(ended.claude_targets.size(), 1u);
}

// A Claude Code pane on a host is asked for by what its session is known by: the id a poll found
// before the one it was launched with, the id its output showed and the host's process that its
// output announced. A pane known by none of them is not asked for.
TEST(SessionStatusWatch, AClaudePaneIsAskedForByWhatItsSessionIsKnownBy) {
  // The first four optional fields are the ways a session can be known, the rest is the expected
  // target. The polled id replaces the launched one in session_id, while the id from the output
  // goes to alt_session_id and the process to remote_pid. With all four set, c-2, c-3 and 4242 are
  // sent and c-1 is not.
  struct Case {
    const char* name;
    std::optional<std::string> launched;
    std::optional<std::string> polled;
    std::optional<std::string> shown;  // by its output
    std::optional<std::uint32_t> announced;
    bool asked;
    std::string session_id;
    std::string alt_session_id;
  };
  const std::vector<Case> cases = {
      {"known by nothing", {}, {}, {}, {}, false, "", ""},
      {"launched with an id", "c-1", {}, {}, {}, true, "c-1", ""},
      {"a polled id before the launched one", "c-1", "c-2", {}, {}, true, "c-2", ""},
      {"an id its output showed", {}, {}, "c-3", {}, true, "", "c-3"},
      {"the process the host announced", {}, {}, {}, 4242u, true, "", ""},
      {"all of them", "c-1", "c-2", "c-3", 4242u, true, "c-2", "c-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    const dock::PaneId claude = desk.ssh(AgentKind::ClaudeCode);
    pane_table::PaneSession& session = *desk.app.panes.find(claude);
    session.launch_session_id = c.launched;
    // This is the table an applied batch writes its session id to, so the case looks like a pane
    // that an earlier poll has answered.
    if (c.polled) desk.app.pane_live_session_id[claude] = *c.polled;
    // The scanner state exists in all cases, also where the output showed nothing. An empty one
    // must not count as knowing the session, or the first case would be asked for.
    session.session_state = std::make_shared<session::ScannerState>();
    if (c.shown) session.session_state->captured = session::CapturedAgentSession{*c.shown, "/srv/app"};
    session.session_state->last_remote_pid = c.announced;

    const remote_hosts::RemoteStatusJob job = session_status_job(desk.app, desk.app);
    if (!c.asked) {
      // The desk has no other pane, so the whole job must be empty, not just its Claude list.
      EXPECT_TRUE(job.empty());
      continue;
    }
    EXPECT_EQ(job.claude_targets,
              (std::vector<remote::ClaudeRemoteTarget>{{.host = "ann@box",
                                                        .alt_session_id = c.alt_session_id,
                                                        .session_id = c.session_id,
                                                        .cwd = "/srv/app",
                                                        .remote_pid = c.announced,
                                                        .key = claude.value,
                                                        .port = 2222}}));
  }
}

TEST(RemoteSessionStatusLoaded, OnlyABatchForTheCurrentWatchAndNewerThanTheLastIsTaken) {
  // Each refused case differs from the current one in one way. A batch needs a sequence above the
  // last taken, so with 5 stored 6 passes and 5 and 2 do not, and a job equal to the host's
  // present one.
  struct Case {
    const char* name;
    std::uint64_t sequence;  // the last taken is 5
    bool watch_changed;      // a pane opened after the poll started
    bool unknown_pane;       // the status names a pane that does not exist
    bool taken;
  };
  const std::vector<Case> cases = {
      {"current", 6, false, false, true},
      {"the same sequence", 5, false, false, false},
      {"an older sequence", 2, false, false, false},
      {"changed watch", 6, true, false, false},
      {"unknown pane", 6, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    const dock::PaneId claude = desk.ssh(AgentKind::ClaudeCode);
    desk.app.panes.find(claude)->launch_session_id = "c-1";
    desk.app.remote_status_seq[kBox] = 5;
    // Marks the host as asked, as a one-shot poll would. The batch is on demand, so applying it
    // must clear the mark even when its contents are refused.
    desk.app.remote_status_in_flight = {kBox};
    const dock::PaneId reported = c.unknown_pane ? dock::PaneId{claude.value + 40} : claude;
    // Built before the extra Codex pane is opened, so that in the changed-watch case the batch
    // holds the job from before. Swapping the two steps would make it current again.
    const RemoteSessionStatusLoaded batch = desk.loaded({status(reported, "c-1")}, c.sequence, true);
    if (c.watch_changed) desk.ssh(AgentKind::Codex);

    const runtime::Task task =
        apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app, batch);

    EXPECT_FALSE(desk.app.remote_status_in_flight.contains(kBox))
        << "a one-shot answer ends the request, taken or not";
    EXPECT_EQ(desk.app.pane_status.contains(claude), c.taken);
    EXPECT_EQ(desk.app.pane_live_session_id.contains(claude), c.taken);
    // A status for an unknown pane is dropped on its own, but its batch still counts as taken: the
    // sequence moves from 5 to 6 with nothing stored for a pane. A refused batch leaves 5, so a
    // later valid 6 can still get in.
    EXPECT_EQ(desk.app.remote_status_seq.at(kBox), c.taken || c.unknown_pane ? 6u : 5u);
    EXPECT_FALSE(desk.app.pane_status.contains(dock::PaneId{claude.value + 40}));
    EXPECT_EQ(task.items.size(), c.taken ? 1u : 0u)
        << "a session seen for the first time restarts the helper poll";
  }
}

// Each host is polled on its own: a slow host's batch, started before a quicker host's later
// batches were taken, is still taken, and a host's batches are ordered only among themselves.
TEST(RemoteSessionStatusLoaded, EachHostsBatchesAreTakenInTheirOwnOrder) {
  // The jobs are split by host once and used for all the batches. They stay current because the
  // statuses report the ids the panes were launched with: storing c-1 or c-2 as the polled id
  // leaves the targets as they were.
  Desk desk;
  const dock::PaneId quick = desk.ssh(AgentKind::ClaudeCode);
  desk.app.panes.find(quick)->launch_session_id = "c-1";
  const dock::PaneId slow =
      desk.pane(AgentKind::ClaudeCode, pane_table::launch_target::Ssh{"slow", "/srv", {}});
  desk.app.panes.find(slow)->launch_session_id = "c-2";
  const std::vector<remote_hosts::RemoteStatusJob> jobs =
      remote_hosts::status_jobs_by_host(session_status_job(desk.app, desk.app));
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].claude_targets.at(0).key, quick.value);
  EXPECT_EQ(jobs[1].claude_targets.at(0).key, slow.value);
  EXPECT_EQ(session_status_rows(desk.app, desk.app, false).size(), 2u);
  const auto apply = [&](const remote_hosts::RemoteStatusJob& job, remote::RemoteSessionStatus status,
                         std::uint64_t sequence) {
    apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app,
                                RemoteSessionStatusLoaded{{job, {{std::move(status)}, {}}, sequence, false}});
  };
  remote::RemoteSessionStatus later = status(quick, "c-1");
  later.model = "sonnet";

  // The quick host takes 7 and then the slow host takes 6, which one shared counter would refuse.
  // After that 5 is too old for the quick host, whose last is 7, and 8 is taken.
  apply(jobs[0], status(quick, "c-1"), 7);
  apply(jobs[1], status(slow, "c-2"), 6);
  EXPECT_EQ(desk.app.pane_status.at(slow).model, "opus")
      << "the quicker host's batch outdated the slow one's";
  apply(jobs[0], later, 5);
  EXPECT_EQ(desk.app.pane_status.at(quick).model, "opus") << "an older batch of the same host was taken";
  apply(jobs[0], later, 8);
  EXPECT_EQ(desk.app.pane_status.at(quick).model, "sonnet");

  remote::RemoteSessionStatus other = status(slow, "c-2");
  other.model = "haiku";
  // Sequence 9 is newer than both hosts' last ones, so it cannot be the reason for refusal. The
  // job is: it covers both hosts and equals neither host's own job.
  apply(session_status_job(desk.app, desk.app), other, 9);
  EXPECT_EQ(desk.app.pane_status.at(slow).model, "opus") << "a batch of both hosts is no host's";
}

// Looks for a message that the task holds ready to deliver. Other kinds of task items are passed
// over, so a false answer does not mean that the task is empty.
bool sends(const runtime::Task& task, const runtime::AppMessage& message) {
  return std::ranges::any_of(task.items, [&](const runtime::TaskItem& item) {
    const auto* ready = std::get_if<runtime::ReadyMessage>(&item);
    return ready != nullptr && ready->message == message;
  });
}

// The Claude pane's batch triggers the question for the Codex pane on the same host, which the
// batch itself says nothing about.
TEST(RemoteSessionStatusLoaded, ACodexPaneStillWithoutTokenFiguresIsAskedForThemDirectly) {
  Desk desk;
  const dock::PaneId claude = desk.ssh(AgentKind::ClaudeCode);
  desk.app.panes.find(claude)->launch_session_id = "c-1";
  const dock::PaneId codex = desk.ssh(AgentKind::Codex);
  const runtime::AppMessage ask = PollCodexDockStats{};
  EXPECT_TRUE(sends(apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app,
                                                desk.loaded({status(claude, "c-1")}, 1)),
                    ask));

  // The figures are set before loaded builds the second job, so that job fits the changed app. The
  // sequence has to rise to 2 as well: a refused batch returns an empty task, and the check would
  // pass without testing the figures.
  desk.app.pane_status[codex].tokens = agent_state::TokenFigures{true, 900, 200000};
  EXPECT_FALSE(sends(apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app,
                                                 desk.loaded({status(claude, "c-1")}, 2)),
                     ask))
      << "its figures are known now";
}

// Four batches in order: the first fills the Claude pane, the second repeats its session without
// figures, the third names a new session and brings a helper answer for the Codex pane, the fourth
// delivers that answer again. The sequence rises from 1 to 4 so that none is refused as old.
TEST(RemoteSessionStatusLoaded, ANewSessionDropsTheOldOnesFiguresAndTheHelperAnswers) {
  Desk desk;
  const dock::PaneId claude = desk.ssh(AgentKind::ClaudeCode);
  desk.app.panes.find(claude)->launch_session_id = "c-1";
  const dock::PaneId codex = desk.ssh(AgentKind::Codex);
  apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app,
                              desk.loaded({status(claude, "c-1")}, 1));
  agent_state::AgentLiveStatus& stored = desk.app.pane_status.at(claude);
  EXPECT_EQ(stored.model, "opus");
  EXPECT_EQ(stored.tokens, (agent_state::TokenFigures{true, 500, 200000}));
  EXPECT_EQ(desk.app.claude_activity.at(claude), agent_state::ClaudeActivity::Attention);
  // The statuses here bring no git facts, so they are written straight into the stored entry. They
  // must outlive the change of session below, unlike the model and tokens.
  stored.git = agent_state::GitFacts{.branch = "main"};

  // The same session without figures keeps them; another session does not, but keeps git.
  remote::RemoteSessionStatus bare;
  bare.key = claude.value;
  bare.session_id = "c-1";
  // A missing model means that nothing new was read, not that it is gone: with c-1 unchanged, opus
  // stays and the helper poll is not restarted.
  EXPECT_FALSE(sends(
      apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app, desk.loaded({bare}, 2)),
      runtime::AppMessage(RefreshRemoteDockStats{})));
  EXPECT_EQ(desk.app.pane_status.at(claude).model, "opus");
  // With c-2 the missing figures must not be filled from c-1, or the pane would show another
  // session's model and tokens.
  bare.session_id = "c-2";
  RemoteSessionStatusLoaded changed = desk.loaded({bare}, 3);
  remote::RemoteLiveStatus answer;
  answer.tokens = std::pair<std::uint64_t, std::uint64_t>{9, 100};
  // Keyed by pane number like the statuses. The new session restarts the helper poll, so this
  // answer is set aside with the batch that brought it and the Codex pane still has no entry.
  changed.polled.batch.helper_stats = {{codex.value, answer}};
  EXPECT_TRUE(sends(apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app, changed),
                    runtime::AppMessage(RefreshRemoteDockStats{})))
      << "a session seen for the first time restarts the helper poll";
  EXPECT_FALSE(desk.app.pane_status.at(claude).model);
  EXPECT_FALSE(desk.app.pane_status.at(claude).tokens.present);
  EXPECT_EQ(desk.app.pane_status.at(claude).git->branch, "main");
  EXPECT_FALSE(desk.app.pane_status.contains(codex)) << "answers wait for the helper's restarted poll";

  // Both need renewing. Sequence 3 has been taken, and the Claude target now asks for c-2 where
  // the old job asked for c-1, so the old batch would be refused on either count.
  changed.polled.sequence = 4;
  changed.polled.job = session_status_job(desk.app, desk.app);
  // An empty task shows two things: c-2 no longer counts as new, and the Codex pane, which gets
  // its figures from this batch, is not asked for them directly.
  EXPECT_TRUE(
      apply_remote_session_status(desk.app, desk.app, desk.app, desk.app, desk.app, changed).items.empty());
  EXPECT_EQ(desk.app.pane_status.at(codex).tokens, (agent_state::TokenFigures{true, 9, 100}));
}

TEST(PollRemoteSessionStatus, OneRequestAtATimeAndNoneWhenIsolatedOrUnwatched) {
  Desk desk;
  EXPECT_TRUE(poll_remote_session_status_once(desk.app, desk.app, false).items.empty()) << "nothing watched";
  desk.ssh(AgentKind::Codex);
  EXPECT_TRUE(poll_remote_session_status_once(desk.app, desk.app, true).items.empty());
  // The isolated call must leave no mark. A host left in this set would count as asked, and the
  // next call would send nothing.
  EXPECT_TRUE(desk.app.remote_status_in_flight.empty());
  EXPECT_EQ(poll_remote_session_status_once(desk.app, desk.app, false).items.size(), 1u);
  EXPECT_EQ(desk.app.remote_status_in_flight, std::set{kBox});
  EXPECT_TRUE(poll_remote_session_status_once(desk.app, desk.app, false).items.empty());

  // Another host is asked on its own, while the first one's request is still out.
  desk.pane(AgentKind::Codex, pane_table::launch_target::Ssh{"ann@box", "/srv/app", 2200});
  // One item, not two: the new host is asked, while kBox is passed over because its request is
  // still out.
  EXPECT_EQ(poll_remote_session_status_once(desk.app, desk.app, false).items.size(), 1u);
  EXPECT_EQ(desk.app.remote_status_in_flight, (std::set{kBox, remote_hosts::StatusHost{"ann@box", 2200}}));
}

// The listing is the expected answer, keyed by folder alone without the host. The runs count how
// often the script is run, which tells a place that was never asked from one that gave no answer.
struct ListingCase {
  const char* name;
  std::vector<remote_hosts::RemotePlace> places;
  RemoteTranscriptListing listing;
  std::size_t runs;
};

TEST(RemoteClaudeSessionFiles, OneListingPerPlaceAndFailuresLeaveThePlaceOut) {
  const remote_hosts::RemotePlace a{"box", 22, "/srv/a"};
  // The same folder as a on another host. Both answers land on one key, so the order of the places
  // decides which one stays.
  const remote_hosts::RemotePlace a_elsewhere{"other", std::nullopt, "/srv/a"};
  const remote_hosts::RemotePlace down{"down", std::nullopt, "/srv/a"};
  const remote_hosts::RemotePlace missing{"box", 22, "/srv/missing"};
  const remote_hosts::RemotePlace no_folder{"box", 22, ""};
  const std::vector<ListingCase> cases = {
      {"names trimmed, blank lines left out", {a}, {{"/srv/a", {"one.jsonl", "two.jsonl", "three"}}}, 1},
      {"a missing folder", {missing}, {}, 1},
      {"no folder asks nothing", {no_folder}, {}, 0},
      {"nothing asked", {}, {}, 0},
      {"the later host of a folder wins", {a, a_elsewhere}, {{"/srv/a", {"else.jsonl"}}}, 2},
      {"an unreachable later host keeps the earlier answer",
       {a, down},
       {{"/srv/a", {"one.jsonl", "two.jsonl", "three"}}},
       2},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t runs = 0;
    // Takes the place of the SSH call and answers by host and script text. Host down fails to run
    // at all, while a missing folder is a command that ran and ended with 2.
    const remote_hosts::ScriptRunner run = [&](const std::string& host, std::optional<std::uint16_t>,
                                               const std::string& script) -> IoResult<os::CommandOutput> {
      ++runs;
      if (host == "down") return fail(IoError{IoErrorKind::not_found, "connection refused"});
      os::CommandOutput output;
      output.success = script.find("-srv-missing") == std::string::npos;
      output.exit_code = output.success ? 0 : 2;
      // Set for the missing folder as well, so its empty listing shows that a failed command's
      // output is ignored. The text mixes line ends, padding and a blank line, and the name three,
      // which has no .jsonl ending, must come through too.
      output.stdout_bytes = host == "other" ? "else.jsonl\n" : "one.jsonl\r\n  two.jsonl  \n\n three\n";
      return output;
    };
    EXPECT_EQ(remote_hosts::remote_claude_session_files(c.places, run), c.listing);
    EXPECT_EQ(runs, c.runs);
  }
  // Slashes, spaces and quotes all become dashes in the first folder name. The second replaces the
  // slashes alone and escapes the quotes for the shell. It is used when the first folder is
  // missing and the second exists; with neither, ls fails on the first and its exit status reports
  // that.
  EXPECT_EQ(remote_hosts::claude_files_script("/srv/my \"app\""),
            R"(project="$HOME/.claude/projects/-srv-my--app-"; [ -d "$project" ] || )"
            R"([ ! -d "$HOME/.claude/projects/-srv-my \"app\"" ] || )"
            R"(project="$HOME/.claude/projects/-srv-my \"app\""; ls -1 "$project" 2>/dev/null)");
}

// Recent launches in a temporary store; the scan is started (its task is not run) and the
// answer is handed in by hand.
struct ScanDesk : Desk {
  testing_support::TempFolder store;
  // Points the app at a file in the temporary folder, so that saving and pruning touch no other
  // store. The file is not there until a test saves launches.
  ScanDesk() { app.recent_launch_store = store.path() / "recent_sessions.json"; }
  // Starts a scan first, because an answer without a running one is ignored. The store therefore
  // has to hold a launch that the scan can ask about. Pruning ends the scan, which lets a test
  // call this again.
  void answer(const RemoteTranscriptListing& listing) {
    ASSERT_EQ(start_remote_claude_scan(app, app, false).items.size(), 1u);
    prune_recent_claude_launches(app, app, app, listing, {});
    EXPECT_FALSE(app.remote_claude_scan);
  }
  // Reads the file back, so the checks see what pruning wrote to disk and not a copy in memory.
  std::vector<stores::RecentLaunch> launches() const {
    return stores::load_recent_launches(app.recent_launch_store);
  }
};

// Without a project id a launch is matched to its project by name, as in the next test. With one,
// the id decides and the name may be out of date.
stores::RecentLaunch launch(std::string project, std::string agent, std::string id,
                            std::optional<std::string> project_id = std::nullopt) {
  return stores::RecentLaunch{.project_id = std::move(project_id),
                              .project_name = std::move(project),
                              .agent = std::move(agent),
                              .session_id = std::move(id)};
}

TEST(PruneRecentClaudeLaunches, OnlyClaudeLaunchesOfListedSshProjectsWithoutTheirTranscriptGo) {
  ScanDesk desk;
  desk.app.project_catalog.projects = {
      {projects::catalog_target::Ssh{"host-1"}, "id-r", "Remote", "/srv/remote"},
      {projects::catalog_target::Local{}, "id-a", "Alpha", "/work/alpha"},
  };
  desk.app.project_catalog.ssh_hosts = {{"host-1", "box", projects::connection::Direct{"box", "ann", 2222}}};
  // Built from the catalog as it stands, so it comes after the projects and hosts are filled in.
  desk.app.project_entries = app_boot::project_entries(desk.app.project_catalog);
  // The id gone appears under another agent, a local project and an unknown one, so a prune that
  // went by the id alone would remove too much.
  const std::vector<stores::RecentLaunch> before = {
      launch("Remote", "claude", "kept"), launch("Remote", "claude", "gone"),
      launch("Remote", "codex", "gone"), launch("Alpha", "claude", "gone"),
      launch("Unknown", "claude", "gone")};
  stores::save_recent_launches(desk.app.recent_launch_store, before);
  // Two Claude launches of the same project give one place. Its user, address and port come from
  // the host's connection and its folder from the project.
  EXPECT_EQ(remote_claude_scan(desk.app, desk.app).places,
            (std::vector<remote_hosts::RemotePlace>{{"ann@box", 2222, "/srv/remote"}}));

  desk.answer({{"/srv/elsewhere", {}}});
  EXPECT_EQ(desk.launches(), before) << "the project is not listed";

  // A transcript is named after the session id plus .jsonl, so kept.jsonl saves the launch kept
  // and the second entry goes.
  desk.answer({{"/srv/remote", {"kept.jsonl"}}});
  std::vector<stores::RecentLaunch> expected = before;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(desk.launches(), expected);

  // An empty list is an answer, unlike the absent folder above: the host was read and no
  // transcript is left, so kept goes too.
  desk.answer({{"/srv/remote", {}}});
  expected.erase(expected.begin());
  EXPECT_EQ(desk.launches(), expected) << "an empty folder keeps none";
}

TEST(PruneRecentClaudeLaunches, ALaunchIsCheckedAtTheFolderOfItsOwnProjectNotOfOneWithItsName) {
  ScanDesk desk;
  // Two projects named alike on different hosts and folders, and one renamed since its launch.
  desk.app.project_catalog.projects = {
      {projects::catalog_target::Ssh{"host-1"}, "id-1", "Twin", "/srv/one"},
      {projects::catalog_target::Ssh{"host-2"}, "id-2", "Twin", "/srv/two"},
      {projects::catalog_target::Ssh{"host-2"}, "id-n", "New name", "/srv/renamed"},
  };
  desk.app.project_catalog.ssh_hosts = {
      {"host-1", "one", projects::connection::Direct{"one.test", "ann", std::nullopt}},
      {"host-2", "two", projects::connection::Direct{"two.test", "bob", 2200}}};
  desk.app.project_entries = app_boot::project_entries(desk.app.project_catalog);
  const std::vector<stores::RecentLaunch> before = {launch("Twin", "claude", "s2", "id-2"),
                                                    launch("Old name", "claude", "s-renamed", "id-n")};
  stores::save_recent_launches(desk.app.recent_launch_store, before);
  // The order follows the launches. The first launch leads to /srv/two by its id although the
  // other Twin comes first in the catalog, and the renamed project is found although no project is
  // called Old name.
  EXPECT_EQ(remote_claude_scan(desk.app, desk.app).places,
            (std::vector<remote_hosts::RemotePlace>{{"bob@two.test", 2200, "/srv/two"},
                                                    {"bob@two.test", 2200, "/srv/renamed"}}));

  desk.answer({{"/srv/one", {}}});
  EXPECT_EQ(desk.launches(), before) << "the other Twin's empty folder says nothing of s2";
  desk.answer({{"/srv/two", {}}, {"/srv/renamed", {"s-renamed.jsonl"}}});
  EXPECT_EQ(desk.launches(), std::vector<stores::RecentLaunch>{before[1]});
}

TEST(PruneRecentClaudeLaunches, AnAnswerWithoutARunningScanChangesNothing) {
  ScanDesk desk;
  desk.app.project_catalog.projects = {
      {projects::catalog_target::Ssh{"host-1"}, "id-r", "Remote", "/srv/remote"}};
  desk.app.project_catalog.ssh_hosts = {{"host-1", "box", projects::connection::Direct{"box", "ann", 2222}}};
  const std::vector<stores::RecentLaunch> before = {launch("Remote", "claude", "gone")};
  stores::save_recent_launches(desk.app.recent_launch_store, before);
  // Called directly, since answer would start a scan first. An answer that arrives when no scan is
  // recorded must leave the store as it was saved.
  prune_recent_claude_launches(desk.app, desk.app, desk.app, {{"/srv/remote", {}}}, {});
  EXPECT_EQ(desk.launches(), before);
}

TEST(StartRemoteClaudeScan, OneScanAtATimeAndNoneWhenIsolatedOrNothingToAsk) {
  ScanDesk desk;
  // The store file has not been written yet, and a missing file counts as no launches.
  EXPECT_TRUE(start_remote_claude_scan(desk.app, desk.app, false).items.empty()) << "no recent launch";
  desk.app.project_catalog.projects = {
      {projects::catalog_target::Ssh{"host-1"}, "id-r", "Remote", "/srv/remote"}};
  desk.app.project_catalog.ssh_hosts = {
      {"host-1", "box", projects::connection::Direct{"box", "ann", std::nullopt}}};
  desk.app.project_entries = app_boot::project_entries(desk.app.project_catalog);
  stores::save_recent_launches(desk.app.recent_launch_store, {launch("Remote", "claude", "s")});
  // The isolated call must not record a scan, or the next one would be held back as a second scan.
  EXPECT_TRUE(start_remote_claude_scan(desk.app, desk.app, true).items.empty());
  EXPECT_EQ(start_remote_claude_scan(desk.app, desk.app, false).items.size(), 1u);
  // A running scan keeps the folder asked about for each session id. While this record is set no
  // other scan starts; pruning clears it.
  EXPECT_EQ(desk.app.remote_claude_scan, (std::map<std::string, std::string>{{"s", "/srv/remote"}}));
  EXPECT_TRUE(start_remote_claude_scan(desk.app, desk.app, false).items.empty());
}

}  // namespace
}  // namespace velbrin::agents
