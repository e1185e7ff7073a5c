/*
 * Fills the Codex fields of an answer in two layers: what the session's rollout file says comes
 * first, and the user's Codex configuration fills the gaps. The rollout is looked up once, and its
 * path then feeds the readers for tokens, activity and settings. With no rollout, only the
 * configuration can contribute.
 */
#include "helper_program/codex_dock_stats.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

#include "agent_usage/codex_config.h"
#include "helper_program/param_millis.h"
#include "project_view/codex/codex_status.h"

namespace velbrin::helper_program {
namespace {

namespace fs = std::filesystem;
namespace pv = project_view;

std::set<std::string> baseline_ids(const std::map<std::string, std::string>& params) {
  std::set<std::string> ids;
  const auto found = params.find("codex_baseline_ids");
  if (found == params.end()) return ids;
  std::string_view rest = found->second;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    // Empty pieces are skipped, so "a1,,b2," gives just a1 and b2. Without a comma, substr takes
    // the whole rest and the loop ends.
    if (const std::string_view id = rest.substr(0, comma); !id.empty()) ids.emplace(id);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return ids;
}

std::optional<pv::CodexRolloutHead> find_rollout(pv::CodexRolloutRegistry& registry,
                                                 const fs::path& codex_home, const std::string& project_path,
                                                 const std::string& session_id,
                                                 const std::map<std::string, std::string>& params) {
  // A known id decides alone, so the launch time and baseline ids are passed empty. Without an id
  // the launch time is required, and when it is missing no lookup is made.
  if (!session_id.empty()) {
    return pv::resolve_codex_dock_rollout(registry, codex_home, session_id, project_path, {}, {});
  }
  const std::optional<std::int64_t> not_before = param_millis(params, "codex_not_before_ms");
  if (!not_before) return std::nullopt;
  return pv::resolve_codex_dock_rollout(registry, codex_home, "", project_path, {*not_before},
                                        baseline_ids(params));
}

// An absent value adds no key, so a reader can tell "not known" from an empty text.
void set_extra(helper_wire::DockStatsWire& stats, const char* key, std::optional<std::string> value) {
  if (value) stats.extra[key] = std::move(*value);
}

}  // namespace

void add_codex_dock_stats(const fs::path& codex_home, const std::string& project_path,
                          const std::string& session_id, const std::map<std::string, std::string>& params,
                          helper_wire::DockStatsWire& stats) {
  const agent_usage::CodexConfig config = agent_usage::read_codex_config(codex_home);
  // One answer, one scan: the helper keeps nothing between requests.
  pv::CodexRolloutRegistry registry;
  const std::optional<pv::CodexRolloutHead> rollout =
      find_rollout(registry, codex_home, project_path, session_id, params);
  std::optional<pv::CodexThreadSettings> settings;
  if (rollout) {
    if (const auto usage = pv::read_codex_token_usage(rollout->path)) {
      stats.used_tokens = usage->used_tokens;
      stats.limit_tokens = usage->context_window;
    }
    if (auto activity = pv::read_codex_session_status(registry, rollout->path)) {
      set_extra(stats, "codex_thread_name", std::move(activity->summary));
      set_extra(stats, "codex_task", std::move(activity->task));
      set_extra(stats, "codex_action", std::move(activity->action));
    }
    stats.extra["codex_session_id"] = rollout->id;
    stats.extra["codex_rollout_size"] = std::to_string(rollout->size_bytes);
    settings = pv::read_codex_thread_settings(rollout->path);
  }
  // Applies only when no token use was read: a configured window of 200000 then shows as 0 of
  // 200000. Without a configured window both fields stay as they were.
  if (!stats.used_tokens && config.context_window) {
    stats.used_tokens = 0;
    stats.limit_tokens = *config.context_window;
  }
  // Model and effort fall back separately, so a rollout that names only a model still takes its
  // effort from the configuration.
  set_extra(stats, "codex_model", settings && settings->model ? settings->model : config.model);
  set_extra(stats, "codex_effort", settings && settings->effort ? settings->effort : config.reasoning_effort);
}

}  // namespace velbrin::helper_program
