#include "agents/history_jobs.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "agents/launcher/running_sessions.h"
#include "base/overloaded.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/codex/codex_store.h"
#include "project_view/opencode/opencode_store.h"
#include "project_view/prompt_history.h"
#include "project_view/session_groups.h"
#include "remote/prompt_history.h"
#include "remote/remote_sessions.h"
#include "remote_hosts/helper_wiring.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;

// The app and the agents' readers number the three agents alike.
session::AgentKind app_kind(project_view::AgentKind kind) { return static_cast<session::AgentKind>(kind); }
project_view::AgentKind reader_kind(session::AgentKind kind) {
  return static_cast<project_view::AgentKind>(kind);
}

std::optional<std::int64_t> known_ms(std::uint64_t ms) {
  if (ms == 0 || ms > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return static_cast<std::int64_t>(ms);
}

std::vector<std::unique_ptr<project_view::AgentSessionSource>> local_sources(
    const AgentStoreFolders& folders) {
  std::vector<std::unique_ptr<project_view::AgentSessionSource>> sources;
  if (folders.claude_config_dir)
    sources.push_back(
        std::make_unique<project_view::ClaudeCodeSource>(*folders.claude_config_dir / "projects"));
  if (folders.codex_home) sources.push_back(std::make_unique<project_view::CodexSource>(*folders.codex_home));
  sources.push_back(std::make_unique<project_view::OpenCodeSource>(
      project_view::opencode_paths(project_view::OpenCodeEnvironment::current(folders.home))));
  return sources;
}

// The readers' groups as the app's; a time of 0 or past the 64-bit range is unknown.
std::vector<agent_state::SessionGroup> app_groups(
    std::vector<project_view::AgentSessionGroup> listed_groups) {
  std::vector<agent_state::SessionGroup> groups;
  for (project_view::AgentSessionGroup& listed : listed_groups) {
    agent_state::SessionGroup group{
        .agent = app_kind(listed.kind), .expanded = listed.expanded, .show_all = listed.show_all};
    for (project_view::SessionMeta& meta : listed.sessions)
      group.sessions.push_back({std::move(meta.id), std::move(meta.title), group.agent,
                                known_ms(meta.started_at_ms), known_ms(meta.updated_at_ms), meta.size_bytes});
    groups.push_back(std::move(group));
  }
  return groups;
}

std::vector<agent_state::SessionGroup> local_groups(const SessionListRequest& request,
                                                    const AgentStoreFolders& folders) {
  return app_groups(
      project_view::list_local_session_groups(local_sources(folders), request.project_path, request.label));
}

std::vector<agent_state::SessionGroup> remote_groups(const SessionListRequest& request,
                                                     const projects::target::Ssh& ssh) {
  const remote::RemoteSessionListRequest asked{request.label, request.project_path, ssh.host, ssh.user,
                                               ssh.port};
  return app_groups(remote::list_remote_agent_sessions(asked, remote_hosts::process_helper_access()));
}

std::vector<project_view::PromptEntry> remote_prompts(bool keep_all, session::AgentKind agent,
                                                      const pane_table::launch_target::Ssh& ssh,
                                                      const std::string& project_path,
                                                      std::chrono::seconds timeout) {
  if (agent == session::AgentKind::ClaudeCode)
    return remote::remote_claude_prompt_history(ssh.destination, ssh.port, project_path, keep_all, timeout);
  return remote::remote_codex_prompt_history(ssh.destination, ssh.port, project_path, keep_all, timeout);
}

}  // namespace

AgentStoreFolders AgentStoreFolders::current(bool isolated) {
  ClaudeFolders claude = claude_folders_from_environment();
  const char* codex_variable = std::getenv("CODEX_HOME");
  std::optional<fs::path> codex_home = project_view::codex_home_dir(
      codex_variable ? std::optional<std::string>(codex_variable) : std::nullopt, claude.home);
  return {std::move(claude.home), std::move(claude.claude_config_dir), std::move(codex_home), isolated};
}

std::vector<agent_state::SessionGroup> list_project_agent_sessions(const SessionListRequest& request,
                                                                   const AgentStoreFolders& folders) {
  if (folders.isolated) return {};
  return std::visit(Overloaded{
                        [&](const projects::target::Local&) { return local_groups(request, folders); },
                        [&](const projects::target::Ssh& ssh) { return remote_groups(request, ssh); },
                        [](const projects::target::Wsl&) { return std::vector<agent_state::SessionGroup>{}; },
                    },
                    request.target);
}

std::vector<agent_state::AgentSession> project_sessions_job(const SessionListRequest& request,
                                                            const AgentStoreFolders& folders) {
  std::vector<agent_state::AgentSession> sessions;
  for (agent_state::SessionGroup& group : list_project_agent_sessions(request, folders))
    std::ranges::move(group.sessions, std::back_inserter(sessions));
  std::ranges::stable_sort(sessions, std::ranges::greater{},
                           [](const agent_state::AgentSession& s) { return s.updated_at_ms.value_or(0); });
  return sessions;
}

std::vector<agent_state::PromptHistoryEntry> load_prompt_history(bool keep_all,
                                                                 const PromptHistoryRequest& request,
                                                                 const AgentStoreFolders& folders,
                                                                 std::chrono::seconds ssh_timeout) {
  if (folders.isolated || request.agent == session::AgentKind::OpenCode) return {};
  std::vector<project_view::PromptEntry> read;
  if (std::holds_alternative<pane_table::launch_target::Local>(request.target)) {
    read = project_view::load_local_prompt_history(keep_all, reader_kind(request.agent),
                                                   {folders.claude_config_dir, folders.codex_home},
                                                   request.project_path);
  } else if (const auto* ssh = std::get_if<pane_table::launch_target::Ssh>(&request.target)) {
    read = project_view::finish_prompt_history(
        keep_all, remote_prompts(keep_all, request.agent, *ssh, request.project_path, ssh_timeout));
  }
  std::vector<agent_state::PromptHistoryEntry> entries;
  for (project_view::PromptEntry& entry : read)
    entries.push_back({std::move(entry.text), entry.timestamp_ms, std::move(entry.session_id)});
  return entries;
}

}  // namespace velbrin::agents
