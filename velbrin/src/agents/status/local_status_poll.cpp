#include "agents/status/local_status_poll.h"

#include <cstdlib>
#include <system_error>

#include "agent_usage/claude_usage.h"
#include "agent_usage/codex_config.h"
#include "agent_usage/codex_usage.h"
#include "agents/status/codex_own_rollout.h"
#include "agents/status/session_activity_of.h"
#include "app_paths/app_paths.h"
#include "git_probe/local_git_probe.h"
#include "http_fetch/http_fetch.h"
#include "os/session_open_files.h"
#include "project_view/claude_code/claude_context.h"
#include "project_view/claude_code/claude_settings.h"
#include "project_view/claude_code/claude_store.h"
#include "project_view/claude_code/claude_transcript.h"
#include "project_view/claude_process_session.h"
#include "project_view/codex/codex_status.h"
#include "project_view/codex/codex_store.h"
#include "project_view/display_text.h"
#include "project_view/file_windows.h"

namespace velbrin::agents {
namespace {

namespace fs = std::filesystem;
namespace pv = project_view;

// ~/.claude.json keeps every project's history; a larger file is not read.
constexpr std::uintmax_t kClaudeStateLimit = 64u << 20;

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

AccountUsage account_usage(const agent_usage::ClaudeUsage& usage) {
  return AccountUsage{usage.five_hour_pct, usage.week_pct, usage.five_hour_reset_at, usage.week_reset_at};
}

AccountUsage account_usage(const agent_usage::CodexUsage& usage) {
  return AccountUsage{usage.five_hour.used_percent, usage.week.used_percent, usage.five_hour.reset_at,
                      usage.week.reset_at};
}

std::optional<agent_state::GitFacts> app_git(const std::optional<helper_wire::GitInfoWire>& git) {
  if (!git) return std::nullopt;
  agent_state::GitFacts facts{git->branch, git->changed, git->ahead, git->behind, git->worktree.has_value()};
  facts.insertions = git->insertions;
  facts.deletions = git->deletions;
  if (git->worktree) {
    facts.worktree_name = git->worktree->name;
    facts.worktree_repo = git->worktree->repo;
  }
  return facts;
}

std::optional<std::string> nonempty(std::optional<std::string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

// A Claude Code pane's transcript and the model named at its end.
struct ClaudeTranscript {
  fs::path path;
  std::optional<std::string> model;
};

std::optional<ClaudeTranscript> claude_transcript(const LocalStatusTarget& target,
                                                  const LocalStatusFolders& folders) {
  if (!folders.claude_config_dir) return std::nullopt;
  std::optional<std::string> session_id = target.session_id;
  if (target.pid) {
    if (auto session = pv::claude_process_session(*folders.claude_config_dir, *target.pid)) {
      session_id = std::move(session->session_id);
    }
  }
  if (!session_id) return std::nullopt;
  const fs::path path = pv::claude_transcript_file(*folders.claude_config_dir, target.cwd, *session_id);
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  return ClaudeTranscript{path, pv::claude_tail_model(path)};
}

void fill_claude(agent_state::AgentLiveStatus& status, const std::optional<ClaudeTranscript>& transcript,
                 const std::string& model) {
  if (!transcript) {
    status.tokens = agent_state::TokenFigures{true, 0, pv::claude_context_window_tokens(model)};
    return;
  }
  if (const auto tokens = pv::claude_tail_context_tokens(transcript->path, model)) {
    status.tokens = agent_state::TokenFigures{true, tokens->used, tokens->window};
  }
  if (const auto turn = pv::claude_tail_turn_state(transcript->path)) {
    status.stamp = agent_state::StatusStamp{
        turn->last_activity_ms,
        turn->failure ? static_cast<std::uint16_t>(*turn->failure) : agent_state::kNoStampCode};
  }
  if (auto activity = pv::read_claude_transcript(transcript->path))
    status.activity = session_activity_of(std::move(*activity));
}

void fill_codex(agent_state::AgentLiveStatus& status, const LocalStatusTarget& target,
                const LocalStatusFolders& folders, pv::CodexRolloutRegistry& registry,
                const std::string& candidate) {
  if (!folders.codex_home) return;
  const fs::path& home = *folders.codex_home;
  const agent_usage::CodexConfig config = agent_usage::read_codex_config(home);
  // The rollout the pane's own Codex holds open is its session's, whatever began nearby.
  std::optional<pv::CodexRolloutHead> rollout;
  if (target.pid) rollout = own_codex_rollout(home, os::session_open_files(static_cast<pid_t>(*target.pid)));
  const bool written_by_pane = rollout.has_value();
  if (!rollout && target.codex_launch) {
    const CodexLaunch& launch = *target.codex_launch;
    std::set<std::string> excluded = launch.baseline_ids;
    excluded.insert(launch.claimed_ids.begin(), launch.claimed_ids.end());
    const pv::CodexLaunchWindow window{static_cast<std::int64_t>(launch.launched_at),
                                       launch.next_launch_at
                                           ? std::optional(static_cast<std::int64_t>(*launch.next_launch_at))
                                           : std::nullopt,
                                       launch.earlier_launch_waiting};
    rollout = pv::resolve_codex_dock_rollout(registry, home, launch.rollout_id, target.cwd, window, excluded);
  }
  std::optional<pv::CodexThreadSettings> settings;
  if (rollout) {
    if (const auto usage = pv::read_codex_token_usage(rollout->path)) {
      status.tokens = agent_state::TokenFigures{true, usage->used_tokens, usage->context_window};
    } else {
      status.tokens =
          agent_state::TokenFigures{true, 0, config.context_window.value_or(kCodexDefaultContextWindow)};
    }
    if (auto activity = pv::read_codex_session_status(registry, rollout->path)) {
      status.activity = session_activity_of(std::move(*activity));
    }
    const bool looked_up = target.codex_launch && !target.codex_launch->rollout_id.empty();
    status.session_ref = agent_state::SessionRef{rollout->id, rollout->size_bytes, rollout->started_at_ms,
                                                 written_by_pane || looked_up, written_by_pane};
    settings = pv::read_codex_thread_settings(rollout->path);
  } else if (config.context_window) {
    status.tokens = agent_state::TokenFigures{true, 0, *config.context_window};
  }
  // A launch's own model outranks config.toml's until the rollout names the one in force.
  const std::optional<std::string> launched = nonempty(target.model_hint);
  status.model = settings && settings->model ? settings->model
                 : launched                  ? launched
                 : config.model              ? config.model
                                             : nonempty(candidate);
  status.effort = settings && settings->effort ? settings->effort : config.reasoning_effort;
}

}  // namespace

agent_state::UsageWindows usage_windows(const AccountUsage& usage) {
  auto ms = [](const std::optional<std::int64_t>& seconds) -> std::optional<std::int64_t> {
    if (!seconds) return std::nullopt;
    return *seconds * 1000;
  };
  return agent_state::UsageWindows{usage.five_hour_pct.value_or(0), ms(usage.five_hour_reset_at),
                                   usage.week_pct.value_or(0), ms(usage.week_reset_at)};
}

LocalStatusFolders LocalStatusFolders::current(bool isolated) {
  const std::optional<std::string> home = user_folder_environment().home;
  const std::optional<fs::path> home_path = home ? std::optional<fs::path>(*home) : std::nullopt;
  return LocalStatusFolders{home_path, pv::claude_config_dir(variable("CLAUDE_CONFIG_DIR"), home_path),
                            pv::codex_home_dir(variable("CODEX_HOME"), home_path), isolated};
}

LocalStatusBatch<agent_state::AgentLiveStatus> poll_local_session_status(
    const std::vector<LocalStatusTarget>& targets, const UsageRefreshPlan& plan,
    const LocalStatusFolders& folders, pv::CodexRolloutRegistry& registry) {
  LocalStatusBatch<agent_state::AgentLiveStatus> batch;
  std::optional<AccountUsage> claude_usage = plan.claude_usage;
  std::optional<AccountUsage> codex_usage = plan.codex_usage;
  if (!folders.isolated && plan.refresh_claude && folders.claude_config_dir) {
    if (const auto usage =
            agent_usage::claude_account_usage(*folders.claude_config_dir, http_fetch::http_fetch)) {
      claude_usage = batch.fresh_claude_usage = account_usage(*usage);
    }
  }
  if (!folders.isolated && plan.refresh_codex) {
    if (const auto usage = agent_usage::query_codex_usage(folders.codex_home, http_fetch::http_fetch)) {
      codex_usage = batch.fresh_codex_usage = account_usage(*usage);
    }
  }

  std::vector<std::optional<ClaudeTranscript>> transcripts(targets.size());
  bool needs_state = false;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].kind != session::AgentKind::Codex) transcripts[i] = claude_transcript(targets[i], folders);
    const bool has_model = (transcripts[i] && transcripts[i]->model) || targets[i].model_hint;
    needs_state = needs_state || !has_model;
  }
  std::optional<std::string> state;
  if (needs_state && folders.home)
    state = pv::read_bounded_file(*folders.home / ".claude.json", kClaudeStateLimit);

  for (std::size_t i = 0; i < targets.size(); ++i) {
    const LocalStatusTarget& target = targets[i];
    const std::optional<std::string> tail_model = transcripts[i] ? transcripts[i]->model : std::nullopt;
    const std::optional<std::string> project_model = state && !tail_model && !target.model_hint
                                                         ? pv::claude_project_model(*state, target.cwd)
                                                         : std::nullopt;
    const std::string candidate = pv::first_nonempty_text(tail_model, target.model_hint, project_model);
    agent_state::AgentLiveStatus status;
    status.git = app_git(git_probe::probe_git_repo(target.cwd));
    if (target.kind == session::AgentKind::Codex) {
      if (codex_usage) status.usage = usage_windows(*codex_usage);
      fill_codex(status, target, folders, registry, candidate);
    } else if (target.kind == session::AgentKind::ClaudeCode) {
      if (claude_usage) status.usage = usage_windows(*claude_usage);
      fill_claude(status, transcripts[i], candidate);
      status.model = nonempty(candidate);
    } else {
      status.model = nonempty(candidate);
    }
    batch.statuses.emplace_back(target.key, std::move(status));
  }
  batch.claude_effort = pv::claude_effort_level(folders.home);
  return batch;
}

}  // namespace velbrin::agents
