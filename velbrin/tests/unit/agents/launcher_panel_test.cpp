/*
 * Checks how launcher rows come about, from single labels up to a full refresh. build_recent_view
 * joins sessions, locations, catalog and remembered agents that are handed to it, with the current
 * time as a parameter. refresh_recent_sessions does more: it gathers values from transcripts,
 * rollouts and running panes, drops launches whose transcript is gone, saves what changed and
 * fills the launcher's rows. Its tests therefore write transcripts and the launch store first,
 * refresh once, and then look at both the saved file and the rows.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "agents/launcher/labels.h"
#include "agents/launcher/panel.h"
#include "app/app_state.h"
#include "app_boot/boot_catalog.h"
#include "project_view/claude_code/claude_store.h"
#include "stores/recent_locations.h"
#include "stores/recent_sessions.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;
using session::AgentKind;
using testing_support::TempFolder;

TEST(LauncherLabels, AgeLabelsAtTheirEdges) {
  // The pairs sit on both sides of each unit's border, in milliseconds: 59'999 is still "now" and
  // 60'000 is "1m". Units are cut off, not rounded, and a time in the future also reads "now".
  // Weeks are the largest unit, so 365 days give 52 whole weeks.
  const std::pair<std::int64_t, const char*> cases[] = {
      {-5, "now"},         {59'999, "now"},         {60'000, "1m"},     {3'599'999, "59m"},
      {3'600'000, "1h"},   {86'399'999, "23h"},     {86'400'000, "1d"}, {604'799'999, "6d"},
      {604'800'000, "1w"}, {31'536'000'000, "52w"},
  };
  for (const auto& [age, label] : cases) EXPECT_EQ(short_age_label(1'000, 1'000 + age), label) << age;
  // 5 minus the smallest 64-bit value does not fit into 64 bits. The expected label is the largest
  // value that does fit, divided by one week: 9223372036854775807 / 604'800'000 gives 15250284452
  // whole weeks.
  EXPECT_EQ(short_age_label(std::numeric_limits<std::int64_t>::min(), 5), "15250284452w")
      << "a damaged time far in the past does not overflow";
}

TEST(LauncherLabels, TargetLabelsNameTheHostButNotTheUser) {
  EXPECT_EQ(project_target_label(projects::target::Local{}), std::nullopt);
  EXPECT_EQ(project_target_label(projects::target::Wsl{"Debian"}), "wsl \u00b7 Debian");
  EXPECT_EQ(project_target_label(projects::target::Ssh{"box", "me", std::nullopt}), "ssh \u00b7 box");
  // The port is added only when the target has one; the user "me" appears in neither label.
  EXPECT_EQ(project_target_label(projects::target::Ssh{"box", "me", 2222}), "ssh \u00b7 box:2222");
}

// Every entry has the same path, so lookups in these tests can succeed by id or name only.
projects::CatalogProjectEntry entry(std::string id, std::string name, projects::ProjectTarget target) {
  return {std::move(id), std::move(name), "/p", std::move(target)};
}

// With the time at 0, a session's age is simply the current time passed to the view.
SessionSummary summary(std::string project_name, std::optional<std::string> project_id) {
  return SessionSummary{
      .project_name = std::move(project_name), .project_id = std::move(project_id), .ts_ms = 0};
}

TEST(LauncherView, SessionsTakeTheTargetOfTheirProjectByIdElseByName) {
  const std::vector<projects::CatalogProjectEntry> catalog = {
      entry("a", "Alpha", projects::target::Wsl{"Debian"}),
      entry("b", "Beta", projects::target::Ssh{"box", "", std::nullopt}),
  };
  // Four lookups against two projects. "Renamed" has id "a" and so gets Alpha's target; "Beta"
  // without an id is found by name. "Gone" matches nothing, and "Beta" with the unknown id "x"
  // gets no target although its name would match.
  const agent_state::LauncherPanel panel =
      build_recent_view({summary("Renamed", "a"), summary("Beta", std::nullopt),
                         summary("Gone", std::nullopt), summary("Beta", "x")},
                        {}, catalog, {}, 120'000);
  ASSERT_EQ(panel.sessions.size(), 4u);
  EXPECT_EQ(panel.sessions[0].target_label, "wsl \u00b7 Debian") << "the id wins over the name";
  EXPECT_EQ(panel.sessions[1].target_label, "ssh \u00b7 box");
  EXPECT_EQ(panel.sessions[2].target_label, std::nullopt) << "not in the catalog";
  EXPECT_EQ(panel.sessions[3].target_label, std::nullopt)
      << "an id that matches nothing is not looked up by name";
  // The launch time is 0 and now is 120'000, which makes two minutes.
  EXPECT_EQ(panel.sessions[0].age, "2m");
}

TEST(LauncherView, ProjectsRememberTheirAgentByIdThenByName) {
  const std::vector<projects::CatalogProjectEntry> catalog = {
      entry("a", "Alpha", projects::target::Local{}),
      entry("b", "Beta", projects::target::Local{}),
      entry("c", "Gamma", projects::target::Local{}),
  };
  // The keys mix project ids and names. Alpha has an entry under both and the one under its id
  // wins; Beta has only its name; Gamma has neither and falls back to Claude Code.
  const app_boot::LastAgentByProject choice = {
      {"a", AgentKind::OpenCode}, {"Alpha", AgentKind::Codex}, {"Beta", AgentKind::Codex}};
  const agent_state::LauncherPanel panel = build_recent_view({}, {}, catalog, choice, 0);
  ASSERT_EQ(panel.projects.size(), 3u);
  EXPECT_EQ(panel.projects[0].default_agent, AgentKind::OpenCode);
  EXPECT_EQ(panel.projects[1].default_agent, AgentKind::Codex);
  EXPECT_EQ(panel.projects[2].default_agent, AgentKind::ClaudeCode);
  // A project without a remembered agent still offers the full list of choices.
  EXPECT_EQ(panel.projects[2].agent_choices, agent_state::kLauncherAgentChoices);
  EXPECT_EQ(panel.projects[0].target_label, std::nullopt);
  EXPECT_TRUE(panel.sessions.empty());
}

TEST(LauncherView, LocationRowsMarkLocalFoldersThatAreGone) {
  TempFolder folder;
  fs::create_directory(folder.path() / "here");
  std::ofstream(folder.path() / "a-file") << "x";
  app::App app;
  app.recent_location_store = folder.path() / "recent_locations.json";
  const std::string here = (folder.path() / "here").string();
  // One entry for each outcome: an existing folder written with a trailing slash, a path that does
  // not exist, a path that is a file, and a folder on another machine. The third also has the
  // unknown agent name "x", which has to fall back to Claude Code.
  stores::save_recent_locations(
      app.recent_location_store,
      {
          {projects::target::Local{}, here + "/", "codex", 1},
          {projects::target::Local{}, (folder.path() / "gone").string(), "claude", 1},
          {projects::target::Local{}, (folder.path() / "a-file").string(), "x", 1},
          {projects::target::Wsl{"Debian"}, "/nowhere/at/all", "opencode", 1},
      });
  // recent_location_rows reads the store from disk and also replaces the App's own list, which the
  // next line checks.
  const agent_state::LauncherPanel panel = build_recent_view({}, recent_location_rows(app), {}, {}, 0);
  ASSERT_EQ(app.recent_locations.size(), 4u) << "the App's list is reloaded";
  ASSERT_EQ(panel.locations.size(), 4u);
  EXPECT_FALSE(panel.locations[0].missing);
  // The trailing slash affects neither the check for the folder nor the label: it is still the
  // last part of the path.
  EXPECT_EQ(panel.locations[0].label, "here");
  EXPECT_EQ(panel.locations[0].agent, AgentKind::Codex);
  EXPECT_TRUE(panel.locations[1].missing);
  EXPECT_TRUE(panel.locations[2].missing) << "a file is not a folder";
  EXPECT_EQ(panel.locations[2].agent, AgentKind::ClaudeCode);
  EXPECT_FALSE(panel.locations[3].missing) << "other machines' folders are not checked";
  EXPECT_EQ(panel.locations[3].target_label, "wsl \u00b7 Debian");
  EXPECT_EQ(panel.locations[3].agent, AgentKind::OpenCode);
}

// A home folder with one local catalog project and its Claude Code transcript folder.
struct RecentFixture {
  TempFolder folder;
  app::App app;
  fs::path transcripts;
  // The context holds a pointer to this registry, so the two have to live together. A copied
  // fixture would still point at the registry of the first one.
  project_view::CodexRolloutRegistry rollouts;
  RecentPanelContext context;
  RecentFixture() {
    app.recent_launch_store = folder.path() / "recent_sessions.json";
    app.recent_location_store = folder.path() / "recent_locations.json";
    const std::string project = (folder.path() / "work").string();
    // One local project and one on another machine. Only the local one can have transcripts in
    // this home folder; the other shows what a refresh must leave alone.
    app.project_catalog.projects = {{projects::catalog_target::Local{}, "w", "Work", project},
                                    {projects::catalog_target::Wsl{"Debian"}, "f", "Far", "/far"}};
    // The entries are computed from the catalog once and do not follow it. A test that adds a
    // project has to compute them again.
    app.project_entries = app_boot::project_entries(app.project_catalog);
    // The folder's name is derived from the project's path by the same function the app offers for
    // it, so the test does not repeat that rule.
    transcripts = folder.path() / ".claude" / "projects" / project_view::claude_project_dir_name(project);
    fs::create_directories(transcripts);
    // The time is fixed at 7'200'000, two hours. Launches made by the helper below are stamped
    // 3'600'000 and so are always one hour old.
    context = {.home = folder.path(),
               .claude_config_dir = folder.path() / ".claude",
               .isolated = false,
               .now_ms = 7'200'000,
               .codex_home = folder.path() / ".codex",
               .codex_rollouts = &rollouts};
  }
  // Writes the text as it is, replacing any earlier file of that session. Callers end each JSON
  // record with a newline themselves.
  void transcript(const std::string& session, const std::string& text) {
    std::ofstream(transcripts / (session + ".jsonl"), std::ios::binary) << text;
  }
};

// Sets no project id, so such a launch finds its project by name. Tests about ids set project_id
// afterwards.
stores::RecentLaunch launch(std::string project, std::string agent, std::string session) {
  return {.project_name = std::move(project),
          .agent = std::move(agent),
          .session_id = std::move(session),
          .title = "t",
          .ts_ms = 3'600'000};
}

// The opens of the files in one folder and the files renamed into it (a store's save), as the
// kernel reports them from the watch's start.
class FolderWatch {
 public:
  struct Counts {
    int opened = 0;
    int renamed_in = 0;
  };

  // Without the non-blocking flag, the read in counts() would wait for further events once the
  // queue is empty instead of returning.
  explicit FolderWatch(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Closes are watched too: the kernel folds an event into an identical one still unread, so
    // only events between them keep two opens of one file apart.
    EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE | IN_MOVED_TO), 0);
  }
  ~FolderWatch() { ::close(fd_); }
  // The object owns its descriptor; a copy would close the same one a second time.
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Takes all waiting events out of the queue and adds them up by file name. Events are used up by
  // reading, so a second call reports only what has happened since the first.
  std::map<std::string, Counts> counts() const {
    std::map<std::string, Counts> counts;
    // Event headers are read in place through a cast, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      // An empty queue makes the non-blocking read return -1, the normal way out of the loop. Any
      // other read error ends it the same way, with the counts so far.
      if (got <= 0) return counts;
      for (const char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // An event about the watched folder itself carries no name and is skipped.
        if (event->len > 0) {
          Counts& file = counts[event->name];
          if (event->mask & IN_OPEN) ++file.opened;
          if (event->mask & IN_MOVED_TO) ++file.renamed_in;
        }
        // Events differ in size: a fixed header is followed by len bytes holding the padded name.
        // Stepping by the header alone would land inside the name.
        at += sizeof(inotify_event) + event->len;
      }
    }
  }

 private:
  int fd_;
};

TEST(RecentSessions, EachTranscriptIsOpenedOnceForAllItsValues) {
  RecentFixture f;
  // Task, title and token usage come from three different records, so a reader that opened the
  // file once per value would be counted three times.
  f.transcript(
      "s1",
      R"({"type":"user","message":{"role":"user","content":"fix the build"}})"
      "\n"
      R"({"type":"ai-title","aiTitle":"Build repair"})"
      "\n"
      R"({"type":"assistant","message":{"model":"claude-x","usage":{"input_tokens":1000,"cache_read_input_tokens":500}}})"
      "\n");
  stores::save_recent_launches(f.app.recent_launch_store, {launch("Work", "claude", "s1")});
  // The watch starts after the transcript is written, so the test's own opens are not counted.
  const FolderWatch watch(f.transcripts);
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  EXPECT_EQ(watch.counts()["s1.jsonl"].opened, 1);
  const agent_state::RecentSessionRow& row = f.app.launcher.rows->sessions.at(0);
  EXPECT_EQ(row.ai_title, "Build repair");
  EXPECT_EQ(row.task, "fix the build");
  // The tokens in use are the plain input plus the part read from the cache: 1000 + 500.
  EXPECT_EQ(row.context_used, 1500u);
  EXPECT_EQ(row.context_limit, 200'000u);
}

TEST(RecentSessions, PruningAndRefreshingReadAndWriteTheStoreOnce) {
  RecentFixture f;
  // One launch gets a fresh title and the other has lost its transcript. Both changes have to end
  // up in a single save.
  f.transcript("kept", R"({"type":"ai-title","aiTitle":"Fresh"})"
                       "\n");
  stores::save_recent_launches(f.app.recent_launch_store,
                               {launch("Work", "claude", "kept"), launch("Work", "claude", "deleted")});
  const FolderWatch watch(f.folder.path());
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  // Taken before the store is loaded again below, since that load would count as another open.
  const FolderWatch::Counts store = watch.counts()["recent_sessions.json"];
  EXPECT_EQ(store.renamed_in, 1) << "written once";
  EXPECT_EQ(store.opened, 2) << "read once, besides the save's check of the file it replaces";
  const std::vector<stores::RecentLaunch> saved = stores::load_recent_launches(f.app.recent_launch_store);
  ASSERT_EQ(saved.size(), 1u);
  // The surviving launch carries the new title, so the one save held the pruned list and the fresh
  // value together.
  EXPECT_EQ(saved[0].ai_title, "Fresh");
}

TEST(RecentSessions, DeletedTranscriptsDropTheirLaunchesOthersStay) {
  RecentFixture f;
  // An empty transcript is enough: whether a launch stays depends on the file being there, not on
  // its content.
  f.transcript("kept", "");
  // Only the second launch may go: it ran Claude Code in a known local project whose transcript
  // folder lacks its file. The others stay for one reason each: another agent, a project on
  // another machine, a project not in the catalog, and a session id that contains a path and is
  // not looked up.
  stores::save_recent_launches(f.app.recent_launch_store, {
                                                              launch("Work", "claude", "kept"),
                                                              launch("Work", "claude", "deleted"),
                                                              launch("Work", "codex", "deleted"),
                                                              launch("Far", "claude", "deleted"),
                                                              launch("Elsewhere", "claude", "deleted"),
                                                              launch("Work", "claude", "../kept"),
                                                          });
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  const std::vector<stores::RecentLaunch> left = stores::load_recent_launches(f.app.recent_launch_store);
  std::vector<std::string> kept;
  for (const auto& l : left) kept.push_back(l.project_name + "/" + l.agent + "/" + l.session_id);
  // The survivors keep their order, and the rows below are built from this same pruned list.
  EXPECT_EQ(kept, (std::vector<std::string>{"Work/claude/kept", "Work/codex/deleted", "Far/claude/deleted",
                                            "Elsewhere/claude/deleted", "Work/claude/../kept"}));
  ASSERT_TRUE(f.app.launcher.rows);
  EXPECT_EQ(f.app.launcher.rows->sessions.size(), 5u);
  EXPECT_EQ(f.app.launcher.rows->sessions[0].age, "1h");
}

TEST(RecentSessions, ALaunchReadsTheTranscriptOfItsOwnProjectById) {
  RecentFixture f;
  // A second local project named like the first, whose own launch has its transcript; the first
  // project was renamed since its launch.
  const std::string twin = (f.folder.path() / "twin").string();
  // From here on two catalog projects are named "Work", so the name alone no longer tells which
  // folder to read.
  f.app.project_catalog.projects.push_back({projects::catalog_target::Local{}, "t", "Work", twin});
  f.app.project_entries = app_boot::project_entries(f.app.project_catalog);
  const fs::path twin_transcripts =
      f.folder.path() / ".claude" / "projects" / project_view::claude_project_dir_name(twin);
  fs::create_directories(twin_transcripts);
  std::ofstream(twin_transcripts / "s-twin.jsonl") << R"({"type":"ai-title","aiTitle":"Twin"})"
                                                   << "\n";
  f.transcript("s-renamed", R"({"type":"ai-title","aiTitle":"Renamed"})"
                            "\n");
  // A lookup by name would find the first Work, miss the transcript there and drop this launch.
  // Its id leads to the second folder.
  stores::RecentLaunch of_twin = launch("Work", "claude", "s-twin");
  of_twin.project_id = "t";
  // No project is called "Old name" any more, so only the id still connects this launch with its
  // transcript.
  stores::RecentLaunch of_renamed = launch("Old name", "claude", "s-renamed");
  of_renamed.project_id = "w";
  stores::save_recent_launches(f.app.recent_launch_store, {of_twin, of_renamed});
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  const std::vector<stores::RecentLaunch> saved = stores::load_recent_launches(f.app.recent_launch_store);
  ASSERT_EQ(saved.size(), 2u) << "the first Work's folder, which lacks the twin's transcript, is not checked";
  EXPECT_EQ(saved[0].ai_title, "Twin");
  EXPECT_EQ(saved[1].ai_title, "Renamed");
}

// A single missing transcript counts as deleted only if its folder is there. With the whole folder
// gone nothing can be concluded, so the launch stays.
TEST(RecentSessions, AMissingProjectFolderKeepsTheLaunch) {
  RecentFixture f;
  fs::remove_all(f.transcripts);
  stores::save_recent_launches(f.app.recent_launch_store, {launch("Work", "claude", "s1")});
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  EXPECT_EQ(stores::load_recent_launches(f.app.recent_launch_store).size(), 1u);
}

TEST(RecentSessions, TheTranscriptsLastUsageGivesTheContext) {
  RecentFixture f;
  f.transcript(
      "s1",
      R"({"type":"assistant","message":{"model":"claude-x","usage":{"input_tokens":1000,"cache_read_input_tokens":500}}})"
      "\n");
  stores::RecentLaunch stored = launch("Work", "claude", "s1");
  // An older pair, 10 of 100, which the usage in the transcript has to replace both in the file
  // and in the row.
  stored.context_used = 10;
  stored.context_limit = 100;
  stores::save_recent_launches(f.app.recent_launch_store, {stored});
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  const std::vector<stores::RecentLaunch> saved = stores::load_recent_launches(f.app.recent_launch_store);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].context_used, 1500u);
  EXPECT_EQ(saved[0].context_limit, 200'000u);
  const agent_state::RecentSessionRow& row = f.app.launcher.rows->sessions.at(0);
  EXPECT_TRUE(row.context_known);
  EXPECT_EQ(row.context_used, 1500u);
}

TEST(RecentSessions, TranscriptValuesAreSavedBackAndShown) {
  RecentFixture f;
  // Holds a task and a title but no usage record, so the context must come from elsewhere: the
  // pair saved with the launch.
  f.transcript("s1", R"({"type":"user","message":{"role":"user","content":"fix the build"}})"
                     "\n"
                     R"({"type":"ai-title","aiTitle":"Build repair"})"
                     "\n");
  stores::RecentLaunch stored = launch("Work", "claude", "s1");
  stored.context_used = 10;
  stored.context_limit = 100;
  stores::save_recent_launches(f.app.recent_launch_store, {stored});
  refresh_recent_sessions(f.app, f.app, f.app, f.context);

  const std::vector<stores::RecentLaunch> saved = stores::load_recent_launches(f.app.recent_launch_store);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].ai_title, "Build repair");
  EXPECT_EQ(saved[0].task, "fix the build");
  const agent_state::RecentSessionRow& row = f.app.launcher.rows->sessions.at(0);
  EXPECT_EQ(row.ai_title, "Build repair");
  EXPECT_EQ(row.task, "fix the build");
  EXPECT_TRUE(row.context_known) << "the stored pair stands while nothing fresher is known";
  EXPECT_EQ(row.context_used, 10u);
  EXPECT_EQ(row.target_label, std::nullopt) << "a local project has no target label";
}

TEST(RecentSessions, ARunningSessionTakesItsNameFromItsPane) {
  RecentFixture f;
  f.transcript("s1", R"({"type":"ai-title","aiTitle":"From the file"})"
                     "\n");
  // Two running panes, each tied to a session by its live id. The third launch below has no pane
  // and shows what a row looks like without any live source.
  const dock::PaneId claude = f.app.panes.insert({.label = "claude"});
  const dock::PaneId codex = f.app.panes.insert({.label = "codex"});
  f.app.pane_live_session_id[claude] = "s1";
  f.app.claude_session_names[claude] = "renamed";
  f.app.pane_live_session_id[codex] = "c1";
  // The map of session names is read for the Codex pane too, not just for the Claude pane.
  f.app.claude_session_names[codex] = "codex name";
  // Only the Codex pane gets a status. There is no rollout file in this test, so the task and
  // context of its row can come from nowhere but the pane.
  agent_state::AgentLiveStatus status;
  status.tokens = {.present = true, .used = 5, .limit = 50};
  status.activity = agent_state::SessionActivity{.task = "live task"};
  f.app.pane_status[codex] = status;
  stores::save_recent_launches(f.app.recent_launch_store,
                               {launch("Work", "claude", "s1"), launch("Work", "codex", "c1"),
                                launch("Work", "codex", "not-running")});
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  const std::vector<agent_state::RecentSessionRow>& rows = f.app.launcher.rows->sessions;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "renamed");
  EXPECT_EQ(rows[0].ai_title, "From the file") << "the transcript still gives the title";
  EXPECT_EQ(rows[1].name, "codex name");
  EXPECT_EQ(rows[1].task, "live task");
  EXPECT_TRUE(rows[1].context_known);
  EXPECT_EQ(rows[1].context_limit, 50u);
  EXPECT_EQ(rows[2].name, std::nullopt);
  EXPECT_FALSE(rows[2].context_known);
}

TEST(RecentSessions, AStoppedCodexSessionReadsItsRollout) {
  RecentFixture f;
  // The id appears both in the rollout's file name and in its first record, and all four launches
  // below use it. Whether a row gets values therefore depends on its project alone.
  const std::string id = "00000001-0000-7000-8000-000000000001";
  // The year, month and day folders agree with the date in the file name.
  const fs::path day = f.folder.path() / ".codex" / "sessions" / "2026" / "01" / "02";
  fs::create_directories(day);
  std::ofstream(day / ("rollout-2026-01-02T00-00-00-" + id + ".jsonl"))
      << R"({"timestamp":"2026-01-02T00:00:00Z","type":"session_meta","payload":{"id":")" << id
      << R"(","cwd":"/w"}})"
      << "\n"
      << R"({"type":"event_msg","payload":{"type":"user_message","message":"tidy the logs"}})"
      << "\n"
      << R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"total_tokens":9},"model_context_window":100}}})"
      << "\n";
  // Work renamed since its launch, and Far once named Work.
  stores::RecentLaunch of_renamed = launch("Old name", "codex", id);
  of_renamed.project_id = "w";
  // Name and id disagree on purpose: the name would lead to the local project, the id leads to the
  // one on the other machine, and the id decides.
  stores::RecentLaunch of_far = launch("Work", "codex", id);
  of_far.project_id = "f";
  // The rows keep this order, so index 0 is found by name, 1 is on another machine, 2 is the
  // renamed project and 3 the misleading name.
  stores::save_recent_launches(f.app.recent_launch_store,
                               {launch("Work", "codex", id), launch("Far", "codex", id), of_renamed, of_far});
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  const std::vector<agent_state::RecentSessionRow>& rows = f.app.launcher.rows->sessions;
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].task, "tidy the logs") << "the project is found by its id";
  EXPECT_EQ(rows[3].task, std::nullopt) << "the id names the project on another machine";
  EXPECT_EQ(rows[0].task, "tidy the logs");
  EXPECT_TRUE(rows[0].context_known);
  EXPECT_EQ(rows[0].context_used, 9u);
  EXPECT_EQ(rows[0].context_limit, 100u);
  EXPECT_EQ(rows[1].task, std::nullopt) << "a project on another machine has no local rollout";
  // What was read from the rollout is also saved, so the task is still known when the file is
  // loaded again.
  EXPECT_EQ(stores::load_recent_launches(f.app.recent_launch_store)[0].task, "tidy the logs");
}

TEST(RecentSessions, NothingFreshLeavesTheFileUntouched) {
  RecentFixture f;
  // This project is not in the catalog, so the refresh has no transcript to read and nothing to
  // change.
  stores::save_recent_launches(f.app.recent_launch_store, {launch("Elsewhere", "claude", "s1")});
  const auto written = fs::last_write_time(*f.app.recent_launch_store);
  // The file's time is moved back an hour so that a rewrite would show clearly, even on a file
  // system with coarse timestamps.
  fs::last_write_time(*f.app.recent_launch_store, written - std::chrono::hours(1));
  refresh_recent_sessions(f.app, f.app, f.app, f.context);
  EXPECT_EQ(fs::last_write_time(*f.app.recent_launch_store), written - std::chrono::hours(1));
}

TEST(RecentSessions, TheIsolatedGuiKeepsThePreviousPanel) {
  RecentFixture f;
  // In a normal refresh this launch would be dropped, because its transcript does not exist. That
  // it is still stored afterwards shows that the isolated run leaves the store alone.
  stores::save_recent_launches(f.app.recent_launch_store, {launch("Work", "claude", "deleted")});
  f.context.isolated = true;
  agent_state::LauncherPanel previous;
  // A project that is not in the catalog marks the old panel: rebuilt rows could not contain it.
  previous.projects.push_back({.id = "old"});
  f.app.launcher.rows = previous;
  refresh_recent_panel(f.app, f.app, f.app, agent_state::LauncherKind::Recent, f.context);
  EXPECT_EQ(f.app.launcher.rows, previous);
  EXPECT_EQ(stores::load_recent_launches(f.app.recent_launch_store).size(), 1u);

  // Without a previous panel there is nothing to keep. An empty one is set, because a launcher
  // without rows would not be drawn.
  f.app.launcher.rows.reset();
  refresh_recent_panel(f.app, f.app, f.app, agent_state::LauncherKind::Recent, f.context);
  EXPECT_EQ(f.app.launcher.rows, agent_state::LauncherPanel{}) << "an open launcher still gets rows";
}

TEST(RecentSessions, TheNewMenuHasNoSessionRows) {
  RecentFixture f;
  stores::save_recent_launches(f.app.recent_launch_store, {launch("Work", "claude", "s1")});
  // The saved launch would give a Recent row; asking for the New kind leaves the sessions empty
  // and fills the projects in catalog order, including the one on another machine.
  refresh_recent_panel(f.app, f.app, f.app, agent_state::LauncherKind::New, f.context);
  ASSERT_TRUE(f.app.launcher.rows);
  EXPECT_TRUE(f.app.launcher.rows->sessions.empty());
  ASSERT_EQ(f.app.launcher.rows->projects.size(), 2u);
  EXPECT_EQ(f.app.launcher.rows->projects[0].name, "Work");
  EXPECT_EQ(f.app.launcher.rows->projects[1].name, "Far");
}

}  // namespace
}  // namespace velbrin::agents
