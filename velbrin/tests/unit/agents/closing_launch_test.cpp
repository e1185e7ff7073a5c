/*
 * Checks that closing an agent pane records its session as a recent launch of a catalog project,
 * and that a fresh launch is recorded once its session id is known. The tests build a temporary
 * HOME, store file and catalog, put a pane in the table or launch one, set the places an id can
 * come from, then close or record and read the store file back. A resumed id wins over a polled
 * one, and a polled one over a bound Codex id; Claude Code's own session file comes before the
 * resumed id. A local Claude Code session also needs its transcript on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>

#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/closing_launch.h"
#include "app/session_close_record.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "app_boot/boot_catalog.h"
#include "project_view/claude_code/claude_store.h"
#include "stores/recent_sessions.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::pane_table {
namespace {

using testing_support::ScopedVariable;
using testing_support::TempFolder;
namespace target = projects::target;

// A profile folder standing in for HOME, a store folder and a catalog of a local, a WSL and an
// SSH project.
struct CloseDesk {
  // Declared before home_variable because that member's initializer reads this path. Members are
  // destroyed in reverse order, so the folder also outlives the variable that points at it.
  TempFolder home;
  TempFolder data;
  ScopedVariable home_variable{"HOME", home.path().string()};
  // With no value here the transcripts are looked up under HOME/.claude, where write_transcript
  // puts them. A value from the surrounding environment would send the lookup to another folder.
  ScopedVariable claude_config{"CLAUDE_CONFIG_DIR", std::nullopt};
  app::App app;

  CloseDesk() {
    app.recent_launch_store = data.path() / "recent_sessions.json";
    app.project_catalog.projects = {
        {projects::catalog_target::Local{}, "id-a", "Alpha", "/work/alpha"},
        {projects::catalog_target::Wsl{"Debian"}, "id-w", "Deb", "/home/u/deb"},
        {projects::catalog_target::Ssh{"host-1"}, "id-r", "Remote", "/srv/remote"},
    };
    // The project's Ssh target names this host by its id "host-1"; the connection behind it, ann
    // on box at port 2222, is what a pane's project is compared with.
    app.project_catalog.ssh_hosts = {{"host-1", "box", projects::connection::Direct{"box", "ann", 2222}}};
    // The entries are computed from the catalog as it is now, so code that changes the catalog
    // later has to compute them again, as LaunchDesk does.
    app.project_entries = app_boot::project_entries(app.project_catalog);
  }

  // Claude Code's transcript of the session, under the folder it names after the working folder.
  void write_transcript(std::string_view folder_name, const std::string& id) const {
    const auto dir = home.path() / ".claude" / "projects" / folder_name;
    std::filesystem::create_directories(dir);
    // The tests depend on the file being there under the right name; an empty JSON object is
    // enough content.
    std::ofstream(dir / (id + ".jsonl")) << "{}\n";
  }
  // Reads the store file itself, so the tests see what was written to disk and not what the
  // application holds in memory.
  std::vector<stores::RecentLaunch> launches() const {
    return stores::load_recent_launches(app.recent_launch_store);
  }
};

// These three repeat the name, path and target of the catalog projects in CloseDesk. A pane whose
// project differs in one of them is not recorded, so change both places together.
const PaneProject kAlpha{"Alpha", "/work/alpha", target::Local{}};
const PaneProject kDeb{"Deb", "/home/u/deb", target::Wsl{"Debian"}};
const PaneProject kRemote{"Remote", "/srv/remote", target::Ssh{"box", "ann", 2222}};
const std::map<std::string, std::string> kCatalogIds = {
    {"Alpha", "id-a"}, {"Deb", "id-w"}, {"Remote", "id-r"}};

PaneSession agent_pane(session::AgentKind agent, const PaneProject& project, LaunchTarget where) {
  PaneSession session{.agent = agent, .cwd = project.path};
  // The cast needs each AgentKind to have the same number as the SessionKind of that agent.
  session.kind = static_cast<SessionKind>(agent);
  session.launch_target = std::move(where);
  session.project = project;
  return session;
}

// One row of the closing test. A row that leaves out the last field gets no bound Codex session.
struct CloseCase {
  const char* name;
  PaneSession session;
  std::optional<std::string> polled;      // the id the status poll saw
  std::optional<std::string> transcript;  // the session whose transcript exists (local folder name)
  std::optional<std::string> recorded;    // the session id of the recent launch, none for no launch
  std::optional<std::string> bound;       // the Codex session bound to the pane
};

// Takes the session by value and returns the changed copy, so many rows can start from the same
// claude or codex pane.
PaneSession with_resumed(PaneSession session, std::string id) {
  session.launch_session_id = std::move(id);
  return session;
}

// Changes the project alone; the working folder and launch target stay, so a row shows the effect
// of the project no longer matching the catalog.
PaneSession with_project(PaneSession session, PaneProject project) {
  session.project = std::move(project);
  return session;
}

TEST(SaveSessionOnClose, RecordsTheClosingSessionAsARecentLaunchOfItsCatalogProject) {
  using session::AgentKind;
  const LaunchTarget local = launch_target::Local{};
  const LaunchTarget wsl = launch_target::Wsl{"Debian"};
  const LaunchTarget ssh = launch_target::Ssh{"ann@box", "/srv/remote", 2222};
  const PaneSession claude = agent_pane(AgentKind::ClaudeCode, kAlpha, local);
  const PaneSession codex = agent_pane(AgentKind::Codex, kAlpha, local);
  // The rows fall into three groups. The first asks when a Claude Code session needs its
  // transcript: locally yes, in WSL or over SSH no. The second changes one part of the project,
  // such as port 22 against the catalog's 2222, and expects no launch although an id is there. The
  // third settles which id wins: with "r-1" resumed and "p-1" polled, "r-1" is recorded, but an
  // empty resumed id gives way to "p-1".
  const std::vector<CloseCase> cases = {
      {"local Claude Code with its transcript", with_resumed(claude, "c-1"), std::nullopt, "c-1", "c-1"},
      {"local Claude Code closed before its first exchange", with_resumed(claude, "c-1"), std::nullopt,
       std::nullopt, std::nullopt},
      {"a transcript of another session", with_resumed(claude, "c-1"), std::nullopt, "c-2", std::nullopt},
      {"Claude Code in WSL needs no transcript",
       with_resumed(agent_pane(AgentKind::ClaudeCode, kDeb, wsl), "w-1"), std::nullopt, std::nullopt, "w-1"},
      {"Claude Code over SSH with its polled id", agent_pane(AgentKind::ClaudeCode, kRemote, ssh), "s-1",
       std::nullopt, "s-1"},
      {"project renamed in the catalog",
       with_project(with_resumed(codex, "x-1"), {"Beta", "/work/alpha", target::Local{}}), std::nullopt,
       std::nullopt, std::nullopt},
      {"project moved in the catalog",
       with_project(with_resumed(codex, "x-1"), {"Alpha", "/work/other", target::Local{}}), std::nullopt,
       std::nullopt, std::nullopt},
      {"WSL distribution changed",
       with_resumed(with_project(agent_pane(AgentKind::Codex, kDeb, wsl),
                                 {"Deb", "/home/u/deb", target::Wsl{"Ubuntu"}}),
                    "x-1"),
       std::nullopt, std::nullopt, std::nullopt},
      {"SSH port changed",
       with_project(agent_pane(AgentKind::Codex, kRemote, ssh),
                    {"Remote", "/srv/remote", target::Ssh{"box", "ann", 22}}),
       "x-1", std::nullopt, std::nullopt},
      {"SSH user changed",
       with_project(agent_pane(AgentKind::Codex, kRemote, ssh),
                    {"Remote", "/srv/remote", target::Ssh{"box", "bob", 2222}}),
       "x-1", std::nullopt, std::nullopt},
      {"a pane without a project", with_resumed(PaneSession{.agent = AgentKind::Codex}, "x-1"), std::nullopt,
       std::nullopt, std::nullopt},
      {"the resumed id before the polled one", with_resumed(codex, "r-1"), "p-1", std::nullopt, "r-1"},
      {"the polled id of a fresh session", codex, "p-1", std::nullopt, "p-1"},
      {"an empty resumed id gives way to the polled one", with_resumed(codex, ""), "p-1", std::nullopt,
       "p-1"},
      {"an empty resumed id alone", with_resumed(codex, ""), std::nullopt, std::nullopt, std::nullopt},
      {"an empty polled id", codex, "", std::nullopt, std::nullopt},
      {"no id at all", codex, std::nullopt, std::nullopt, std::nullopt},
      {"the Codex session bound to a fresh pane", codex, std::nullopt, std::nullopt, "b-1", "b-1"},
      {"the polled id before the bound one", codex, "p-1", std::nullopt, "p-1", "b-1"},
      {"the resumed id before the bound one", with_resumed(codex, "r-1"), std::nullopt, std::nullopt, "r-1",
       "b-1"},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new desk for each row, so the store starts empty and a launch found there belongs to this
    // row.
    CloseDesk desk;
    // Claude Code names the folder after the working folder, "/" becoming "-".
    if (c.transcript) desk.write_transcript("-work-alpha", *c.transcript);
    const AgentKind agent = *c.session.agent;
    const dock::PaneId pane = desk.app.panes.insert(c.session);
    if (c.polled) desk.app.pane_live_session_id.emplace(pane, *c.polled);
    if (c.bound) desk.app.codex_watch_table[pane].bound_id = c.bound;
    const auto before = std::chrono::system_clock::now();

    // A value comes back in the rows that record nothing as well: it tells that a pane was closed,
    // not that a launch was stored.
    ASSERT_TRUE(app::save_session_on_close(desk.app, pane).has_value());

    const auto launches = desk.launches();
    if (!c.recorded) {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(launches.empty()) << launches.front().session_id;
      EXPECT_TRUE(desk.app.last_agent_by_project.empty());
      continue;
    }
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].session_id, *c.recorded);
    EXPECT_EQ(launches[0].project_name, c.session.project->name);
    // The pane knows its project by name and the store keeps the catalog id, so the id is looked
    // up here. A recorded row must use a name from kCatalogIds, because at() throws on another
    // one.
    const std::string project_id = kCatalogIds.at(c.session.project->name);
    EXPECT_EQ(launches[0].project_id, project_id);
    EXPECT_EQ(launches[0].agent, agent == AgentKind::Codex ? "codex" : "claude");
    EXPECT_EQ(launches[0].title, c.session.project->name);
    EXPECT_EQ(launches[0].ai_title, std::nullopt);
    EXPECT_EQ(launches[0].context_used, std::nullopt);
    // Cut down to whole milliseconds like the stored stamp. If the close falls in the same
    // millisecond both are equal, hence the check for greater or equal.
    const auto at_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count();
    EXPECT_GE(launches[0].ts_ms, at_ms);
    // Closing also makes this agent the project's last one; the rows without a recorded launch
    // leave that map empty. The outer parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(desk.app.last_agent_by_project, (app_boot::LastAgentByProject{{project_id, agent}}));
    EXPECT_FALSE(desk.app.pane_live_session_id.contains(pane));
  }
}

// The colon and both backslashes each become "-", so "C:\work\app" gives "C--work-app" with two
// dashes after the drive letter. A path is returned only when the folders, the session id and the
// file are all there; the test takes them away one at a time.
TEST(ClaudeTranscriptPath, NamesTheFolderAfterTheWorkingFolderAndNeedsTheFile) {
  CloseDesk desk;
  PaneSession session{.agent = session::AgentKind::ClaudeCode, .cwd = "C:\\work\\app"};
  session.kind = SessionKind::ClaudeCode;
  session.launch_session_id = "abc";
  // Has to come after the desk is built, since it reads the HOME that the desk sets.
  const agents::ClaudeFolders lookup = agents::claude_folders_from_environment();
  EXPECT_EQ(lookup.home, desk.home.path());
  EXPECT_EQ(agents::claude_transcript_path(session, lookup), std::nullopt) << "no file yet";

  desk.write_transcript("C--work-app", "abc");
  EXPECT_EQ(agents::claude_transcript_path(session, lookup),
            desk.home.path() / ".claude" / "projects" / "C--work-app" / "abc.jsonl");
  EXPECT_EQ(agents::claude_transcript_path(session, agents::ClaudeFolders{}), std::nullopt)
      << "no profile folder";
  session.launch_session_id.reset();
  EXPECT_EQ(agents::claude_transcript_path(session, lookup), std::nullopt) << "no session id";
}

TEST(SaveSessionOnClose, FreesTheResumedSessionForANewPane) {
  CloseDesk desk;
  PaneSession session =
      with_resumed(agent_pane(session::AgentKind::Codex, kAlpha, launch_target::Local{}), "r-9");
  const dock::PaneId pane = desk.app.panes.insert(std::move(session));
  // Two placements, so the test can tell freeing the closed session from clearing the whole table.
  desk.app.session_placements.emplace("r-9", agent_state::SessionPlacement{});
  desk.app.session_placements.emplace("other", agent_state::SessionPlacement{});

  ASSERT_TRUE(app::save_session_on_close(desk.app, pane).has_value());
  EXPECT_FALSE(desk.app.session_placements.contains("r-9"));
  EXPECT_TRUE(desk.app.session_placements.contains("other"));
  // The first close took the pane out of the table, so a second one finds nothing and returns
  // nullopt, as does an id that was not in the table. Neither adds a launch: the count below stays
  // at one.
  EXPECT_EQ(app::save_session_on_close(desk.app, pane), std::nullopt) << "the slot is free now";
  EXPECT_EQ(app::save_session_on_close(desk.app, dock::PaneId{40}), std::nullopt);
  EXPECT_EQ(desk.launches().size(), 1u);
}

// A stand-in agent program first on PATH that waits on its input, and a focused main window.
struct LaunchDesk : CloseDesk {
  TempFolder bin;
  TempFolder work;
  explicit LaunchDesk(const char* program) {
    // exec makes cat take over the shell's process, so the pane's child keeps one process id and
    // stays alive while it waits for input.
    std::ofstream(bin.path() / program) << "#!/bin/sh\nexec cat\n";
    ::chmod((bin.path() / program).c_str(), 0755);
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    app.project_catalog.projects.push_back(
        {projects::catalog_target::Local{}, "id-h", "Here", work.path().string()});
    // The base constructor computed the entries before "Here" was added; without this second pass
    // the new project would be missing from them.
    app.project_entries = app_boot::project_entries(app.project_catalog);
  }
  // The same name, path and target as the catalog entry added in the constructor, which the close
  // needs to find the project.
  PaneProject here() const { return {"Here", work.path().string(), target::Local{}}; }
  agent_launch::HostEnvironment host() const {
    return {.path = bin.path().string(), .home = home.path().string()};
  }
};

// The session Claude Code's own file names for the pane's process comes before the id the pane
// was resumed with, and its transcript decides.
TEST(SaveSessionOnClose, ClaudeCodesOwnSessionFileComesBeforeTheResumedId) {
  LaunchDesk desk("claude");
  // Takes over from the base's setting of the same variable and has to stay in scope until the
  // close, which reads the folder again.
  ScopedVariable config("CLAUDE_CONFIG_DIR", (desk.home.path() / "config").string());
  const auto pane = agents::launch_agent_session(
      desk.app, desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
      agents::ListedSession{session::AgentKind::ClaudeCode, "resumed-1"}, desk.here(), desk.host());
  ASSERT_TRUE(pane.has_value());
  // The session file is named after the process id, so it can only be written once the launch has
  // started the child.
  const auto pid = desk.app.panes.find(*pane)->child->process_id();
  ASSERT_TRUE(pid.has_value());
  std::filesystem::create_directories(desk.home.path() / "config" / "sessions");
  std::ofstream(desk.home.path() / "config" / "sessions" / (std::to_string(*pid) + ".json"))
      << R"({"sessionId":"own-1","pid":)" << *pid << "}";
  // With CLAUDE_CONFIG_DIR set, Claude Code keeps its transcripts under that folder too.
  const std::filesystem::path transcripts = desk.home.path() / "config" / "projects" /
                                            project_view::claude_project_dir_name(desk.work.path().string());
  std::filesystem::create_directories(transcripts);
  // Neither "resumed-1" nor "polled-1" gets a transcript, so the launch recorded at the close can
  // only come from "own-1".
  std::ofstream(transcripts / "own-1.jsonl") << "{}\n";
  desk.app.pane_live_session_id.emplace(*pane, "polled-1");

  ASSERT_TRUE(app::save_session_on_close(desk.app, *pane).has_value());
  auto launches = desk.launches();
  ASSERT_EQ(launches.size(), 2u) << "the launch recorded the resumed session";
  // Newest first, but the launch and the close can fall in one millisecond.
  std::ranges::sort(launches, {}, &stores::RecentLaunch::session_id);
  // After sorting by session id "own-1" comes before "resumed-1", whichever was stored first.
  EXPECT_EQ(launches[0].session_id, "own-1");
  EXPECT_EQ(launches[0].agent, "claude");
  EXPECT_EQ(launches[1].session_id, "resumed-1");
}

// The launch keeps its project on the pane, so the session the poll then sees is recorded when the
// pane closes.
TEST(SaveSessionOnClose, ALaunchedAgentLeavesItsPolledSessionToItsProject) {
  LaunchDesk desk("codex");
  const auto pane =
      agents::launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                       session::AgentKind::Codex, desk.here(), std::nullopt, desk.host());
  ASSERT_TRUE(pane.has_value());
  EXPECT_EQ(desk.app.panes.find(*pane)->project, desk.here());
  // Puts in place by hand what a status poll would find, after the launch and before the close.
  desk.app.pane_live_session_id.emplace(*pane, "polled-1");

  ASSERT_TRUE(app::save_session_on_close(desk.app, *pane).has_value());
  const auto launches = desk.launches();
  // One launch, where the resumed session above gave two: a fresh launch has no id when it starts,
  // so only the close records it.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].session_id, "polled-1");
  EXPECT_EQ(launches[0].project_name, "Here");
}

// Follows three pending panes through repeated calls. Each call records those whose session can
// now be resumed and takes them off the list, drops the closed ones and keeps the rest waiting.
TEST(RecordRecentLaunches, AFreshLaunchIsRecordedOnceItsSessionIsKnown) {
  using session::AgentKind;
  const LaunchTarget local = launch_target::Local{};
  CloseDesk desk;
  const dock::PaneId codex = desk.app.panes.insert(agent_pane(AgentKind::Codex, kAlpha, local));
  const dock::PaneId claude = desk.app.panes.insert(agent_pane(AgentKind::ClaudeCode, kAlpha, local));
  const dock::PaneId gone = desk.app.panes.insert(agent_pane(AgentKind::Codex, kAlpha, local));
  // Removed from the table but still put on the pending list below, as when a pane closes before
  // its session is known.
  desk.app.panes.remove(gone);
  desk.app.pending_recent_launches = {codex, claude, gone};

  agents::record_recent_launches(desk.app, desk.app, desk.app, agents::claude_folders_from_environment());
  EXPECT_TRUE(desk.launches().empty()) << "no session known yet";
  EXPECT_EQ(desk.app.pending_recent_launches, (std::unordered_set<dock::PaneId>{codex, claude}))
      << "a closed pane's launch is dropped";

  // A bound id is enough for Codex, while the Claude Code pane gets an id without a transcript and
  // so has to keep waiting.
  desk.app.codex_watch_table[codex].bound_id = "x-1";
  desk.app.panes.find(claude)->launch_session_id = "c-1";  // not resumable before its transcript
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  agents::record_recent_launches(desk.app, desk.app, desk.app, agents::claude_folders_from_environment());
  auto launches = desk.launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].session_id, "x-1");
  EXPECT_EQ(launches[0].agent, "codex");
  EXPECT_EQ(launches[0].project_id, "id-a");
  EXPECT_EQ(launches[0].title, "Alpha");
  EXPECT_GE(launches[0].ts_ms, before) << "stamped when recorded";
  EXPECT_EQ(desk.app.pending_recent_launches, (std::unordered_set<dock::PaneId>{claude}));

  // The transcript was the last thing missing for the Claude Code pane; the folder name comes from
  // kAlpha's path, which agent_pane also uses as the working folder.
  desk.write_transcript("-work-alpha", "c-1");
  agents::record_recent_launches(desk.app, desk.app, desk.app, agents::claude_folders_from_environment());
  launches = desk.launches();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_TRUE(std::ranges::any_of(launches, [](const auto& launch) { return launch.session_id == "c-1"; }));
  EXPECT_TRUE(desk.app.pending_recent_launches.empty());
  // The pending list is empty by now, so another call must not add the same sessions again.
  agents::record_recent_launches(desk.app, desk.app, desk.app, agents::claude_folders_from_environment());
  EXPECT_EQ(desk.launches().size(), 2u) << "recorded once";
}

TEST(RecordRecentLaunches, OnlyAFreshLaunchInAProjectWaitsForItsSession) {
  LaunchDesk desk("codex");
  const auto pane =
      agents::launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                       session::AgentKind::Codex, desk.here(), std::nullopt, desk.host());
  ASSERT_TRUE(pane.has_value());
  EXPECT_TRUE(desk.app.pending_recent_launches.contains(*pane));
  const auto loose =
      agents::launch_agent_for_project(desk.app, desk.app, desk.app, desk.app, app::window_content(desk.app),
                                       session::AgentKind::Codex, std::nullopt, std::nullopt, desk.host());
  ASSERT_TRUE(loose.has_value());
  // Without a project there is no catalog entry to record the launch under, so this pane is not
  // put on the waiting list.
  EXPECT_FALSE(desk.app.pending_recent_launches.contains(*loose));
}

}  // namespace
}  // namespace velbrin::pane_table
