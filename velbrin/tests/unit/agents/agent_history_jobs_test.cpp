// The past sessions and prompt histories of the agents, read from real store files under a
// temporary home folder.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "agents/history_jobs.h"
#include "testing/scoped_variable.h"
#include "testing/temp_folder.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

constexpr std::string_view kCodexA = "0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr std::string_view kCodexB = "0199b2c3-d4e5-7f60-8a9b-0c1d2e3f4a5b";

// Listing order follows the files' modification times, so the tests set them outright instead of
// depending on how fast the files are written. file_clock may count from a different epoch than
// Unix time, hence the conversion. Call it after the file is closed, as a late flush would change
// the time again.
void set_mtime(const fs::path& path, std::int64_t unix_seconds) {
  fs::last_write_time(
      path, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(unix_seconds))));
}

// A home folder with Claude Code transcripts and Codex rollouts of /work/app, and stand-ins for
// the two programs first on PATH (their stores are read only while they are installed).
struct AgentHome {
  // Must stay the first member: home and path are initialised from it, and members are built in
  // order of declaration.
  TempFolder folder;
  fs::path home = folder.path() / "home";
  ScopedVariable path{"PATH", (folder.path() / "bin").string()};

  AgentHome() {
    fs::create_directories(folder.path() / "bin");
    for (const char* program : {"claude", "codex"}) {
      const fs::path stand_in = folder.path() / "bin" / program;
      std::ofstream(stand_in) << "#!/bin/sh\n";
      fs::permissions(stand_in, fs::perms::owner_all);
    }
    // Also creates .claude itself, which claude_history needs, since opening an output stream does
    // not create folders.
    fs::create_directories(claude_projects());
  }
  AgentStoreFolders folders() const { return {home, home / ".claude", home / ".codex", false}; }
  // The folder's name is the project path with its slashes turned into dashes: /work/app becomes
  // -work-app.
  fs::path claude_projects() const { return home / ".claude" / "projects" / "-work-app"; }

  // Writes a transcript with one user message. The stream is a temporary, closed at the end of its
  // statement and so before set_mtime. The prompt goes into the JSON unescaped, so it must not
  // contain quotes or backslashes.
  void claude_session(const std::string& id, const std::string& prompt, std::int64_t mtime) const {
    const fs::path file = claude_projects() / (id + ".jsonl");
    std::ofstream(file)
        << R"({"type":"user","timestamp":"2025-05-01T10:00:00Z","message":{"role":"user","content":")"
        << prompt << "\"}}\n";
    set_mtime(file, mtime);
  }
  // The first line carries the session's id and working folder, by which a rollout is matched to a
  // project; the prompts follow, one line each. Their timestamps are all the same, so the order
  // within the file is all that tells them apart.
  void codex_session(std::string_view id, const std::string& cwd, const std::vector<std::string>& prompts,
                     std::int64_t mtime) const {
    const fs::path day = home / ".codex" / "sessions" / "2025" / "05" / "01";
    fs::create_directories(day);
    const fs::path file = day / ("rollout-2025-05-01T10-00-00-" + std::string(id) + ".jsonl");
    std::ofstream out(file);
    out << R"({"timestamp":"2025-05-01T10:00:00.000Z","type":"session_meta","payload":{"id":")" << id
        << R"(","timestamp":"2025-05-01T10:00:00.000Z","cwd":")" << cwd << R"(","source":"cli"}})"
        << "\n";
    for (const std::string& prompt : prompts)
      out << R"({"timestamp":"2025-05-01T10:00:02.000Z","type":"event_msg","payload":{"type":"user_message","message":")"
          << prompt << "\"}}\n";
    // Closed by hand because the stream would otherwise live until the end of the function and
    // could write after set_mtime.
    out.close();
    set_mtime(file, mtime);
  }
  // Writes the prompts from oldest to newest with timestamps counting up from 1000, so the seventh
  // gets 1006. Each call replaces the file.
  void claude_history(const std::vector<std::string>& prompts) const {
    std::ofstream out(home / ".claude" / "history.jsonl");
    std::int64_t at = 1000;
    for (const std::string& prompt : prompts)
      out << R"({"display":")" << prompt << R"(","project":"/work/app","timestamp":)" << at++ << "}\n";
  }
};

const SessionListRequest kLocalApp{"app", "/work/app", projects::target::Local{}};

std::vector<std::string> ids(const std::vector<agent_state::AgentSession>& sessions) {
  std::vector<std::string> out;
  for (const agent_state::AgentSession& session : sessions) out.push_back(session.id);
  return out;
}

// The rollout from /elsewhere has the latest time, so it would come first if sessions were not
// limited to the project. The two sessions at 1'700'000'300 are the tie, and there Claude Code
// goes before Codex.
TEST(ProjectSessions, InterleavedAgentsComeOutNewestFirstWithTiesInAgentOrder) {
  AgentHome h;
  h.claude_session("claude-old", "first try", 1'700'000'100);
  h.claude_session("claude-tie", "tie break", 1'700'000'300);
  h.codex_session(kCodexA, "/work/app", {"codex work"}, 1'700'000'200);
  h.codex_session(kCodexB, "/work/app", {"codex tie"}, 1'700'000'300);
  h.codex_session("0199c3d4-e5f6-7071-8a9b-0c1d2e3f4a5b", "/elsewhere", {"other project"}, 1'700'000'900);

  const std::vector<agent_state::AgentSession> sessions = project_sessions_job(kLocalApp, h.folders());
  EXPECT_EQ(ids(sessions), (std::vector<std::string>{"claude-tie", std::string(kCodexB), std::string(kCodexA),
                                                     "claude-old"}));
  EXPECT_EQ(sessions[0].agent, session::AgentKind::ClaudeCode);
  EXPECT_EQ(sessions[0].title, "tie break");
  // The file's modification time in milliseconds, not the timestamp written inside the transcript.
  EXPECT_EQ(sessions[0].updated_at_ms, 1'700'000'300'000);
  EXPECT_EQ(sessions[0].size_bytes, fs::file_size(h.claude_projects() / "claude-tie.jsonl"));

  const std::vector<agent_state::SessionGroup> groups = list_project_agent_sessions(kLocalApp, h.folders());
  ASSERT_EQ(groups.size(), 2u) << "OpenCode is not installed and adds no group";
  EXPECT_EQ(groups[0].agent, session::AgentKind::ClaudeCode);
  EXPECT_EQ(ids(groups[0].sessions), (std::vector<std::string>{"claude-tie", "claude-old"}));
  EXPECT_EQ(groups[1].agent, session::AgentKind::Codex);
  EXPECT_TRUE(groups[1].expanded);
  EXPECT_FALSE(groups[1].show_all);
}

TEST(ProjectSessions, NothingIsListedWithoutSessionsProgramsOrALocalTarget) {
  AgentHome h;
  EXPECT_TRUE(project_sessions_job(kLocalApp, h.folders()).empty()) << "no sessions at all";
  // From here on a session exists, so each empty result below is caused by the one condition that
  // was changed.
  h.claude_session("s1", "hello", 1'700'000'000);
  AgentStoreFolders isolated = h.folders();
  isolated.isolated = true;
  EXPECT_TRUE(list_project_agent_sessions(kLocalApp, isolated).empty());
  EXPECT_TRUE(list_project_agent_sessions({"app", "/work/app", projects::target::Wsl{"Debian"}}, h.folders())
                  .empty());
  {
    ScopedVariable no_programs("PATH", (h.folder.path() / "empty").string());
    EXPECT_TRUE(list_project_agent_sessions(kLocalApp, h.folders()).empty()) << "the agent is not installed";
  }
  // The control for the checks above: with PATH restored at the end of the block, the same request
  // finds the session. Codex is installed too but has no sessions, so it adds no group.
  EXPECT_EQ(list_project_agent_sessions(kLocalApp, h.folders()).size(), 1u);
}

std::vector<std::string> texts(const std::vector<agent_state::PromptHistoryEntry>& entries) {
  std::vector<std::string> out;
  for (const agent_state::PromptHistoryEntry& entry : entries) out.push_back(entry.text);
  return out;
}

TEST(PromptHistory, ThePaletteDropsSlashCommandsAndRepeatsTheSessionKeepsEverything) {
  AgentHome h;
  // Read from the newest, the list is A, blank, B, A, A, /compact, A. The session's view drops
  // just the blank one. The palette's view drops /compact as well and then joins neighbouring
  // repeats, leaving A, B, A; the older A stays because B lies between.
  h.claude_history({"A", "/compact", "A", "A", "B", "  ", "A"});
  const PromptHistoryRequest request{session::AgentKind::ClaudeCode, pane_table::launch_target::Local{},
                                     "/work/app"};
  EXPECT_EQ(texts(load_prompt_history(false, request, h.folders(), std::chrono::seconds(5))),
            (std::vector<std::string>{"A", "B", "A"}));
  const std::vector<agent_state::PromptHistoryEntry> all =
      load_prompt_history(true, request, h.folders(), std::chrono::seconds(5));
  EXPECT_EQ(texts(all), (std::vector<std::string>{"A", "B", "A", "A", "/compact", "A"}));
  EXPECT_EQ(all.front().time_ms, 1006) << "newest first, with the time Claude Code recorded";
}

TEST(PromptHistory, CodexRolloutsOfTheProjectCarryTheirSessionIds) {
  AgentHome h;
  h.codex_session(kCodexA, "/work/app", {"add a test", "run it"}, 1'700'000'000);
  // Newer than the project's own rollout, so it would lead the list if the working folder were not
  // compared.
  h.codex_session(kCodexB, "/other", {"not this one"}, 1'700'000'100);
  const PromptHistoryRequest request{session::AgentKind::Codex, pane_table::launch_target::Local{},
                                     "/work/app"};
  const std::vector<agent_state::PromptHistoryEntry> entries =
      load_prompt_history(false, request, h.folders(), std::chrono::seconds(5));
  // Newest first also within a rollout: the later line comes out before the earlier one.
  EXPECT_EQ(texts(entries), (std::vector<std::string>{"run it", "add a test"}));
  EXPECT_EQ(entries[0].session_id, std::string(kCodexA));
}

TEST(PromptHistory, OpenCodeWslContainersAndTheIsolatedGuiGiveNothing) {
  AgentHome h;
  // The history does hold a prompt for /work/app, so the empty results come from the agent, the
  // target or the isolated flag and not from a lack of data.
  h.claude_history({"A"});
  const std::vector<PromptHistoryRequest> empty{
      {session::AgentKind::OpenCode, pane_table::launch_target::Local{}, "/work/app"},
      {session::AgentKind::ClaudeCode, pane_table::launch_target::Wsl{"Debian"}, "/work/app"},
      {session::AgentKind::ClaudeCode, pane_table::launch_target::Container{}, "/work/app"},
  };
  for (const PromptHistoryRequest& request : empty)
    EXPECT_TRUE(load_prompt_history(true, request, h.folders(), std::chrono::seconds(5)).empty());
  AgentStoreFolders isolated = h.folders();
  isolated.isolated = true;
  EXPECT_TRUE(load_prompt_history(
                  true, {session::AgentKind::ClaudeCode, pane_table::launch_target::Local{}, "/work/app"},
                  isolated, std::chrono::seconds(5))
                  .empty());
}

}  // namespace
}  // namespace velbrin::agents
