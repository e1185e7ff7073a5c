/*
 * Looks up one OpenCode session and copies what is known about it into an existing dock_stats
 * answer, partly into the token fields and partly into the string map of extras.
 */
#include "helper_program/opencode_dock_stats.h"

#include "helper_program/param_millis.h"

namespace velbrin::helper_program {
namespace {

// A missing value leaves its key out of the map, so readers can tell it from an empty string.
void set_extra(helper_wire::DockStatsWire& stats, const char* key, std::optional<std::string> value) {
  if (value) stats.extra[key] = std::move(*value);
}

}  // namespace

void add_opencode_dock_stats(const project_view::OpenCodePaths& paths, const std::string& project_path,
                             const std::string& session_id, const std::map<std::string, std::string>& params,
                             helper_wire::DockStatsWire& stats) {
  const auto title = params.find("opencode_terminal_title");
  // Missing or malformed text counts as 0. param_millis never returns a negative number, so the
  // unsigned cast below keeps the value.
  const std::int64_t not_before = param_millis(params, "opencode_not_before_ms").value_or(0);
  std::optional<project_view::OpenCodeSessionStatus> status = project_view::load_opencode_session_status(
      paths, project_path, session_id, title == params.end() ? std::string() : title->second,
      static_cast<std::uint64_t>(not_before));
  // Without a matching session the answer stays exactly as the caller passed it.
  if (!status) return;
  // The limit is taken only together with a use count, so the two always come from the same
  // session.
  if (status->used_tokens) {
    stats.used_tokens = *status->used_tokens;
    stats.limit_tokens = status->limit_tokens;
  }
  stats.extra["opencode_session_id"] = std::move(status->session_id);
  stats.extra["opencode_updated_at_ms"] = std::to_string(status->updated_at_ms);
  set_extra(stats, "opencode_model", std::move(status->model));
  set_extra(stats, "opencode_effort", std::move(status->effort));
  if (status->activity) {
    set_extra(stats, "opencode_summary", std::move(status->activity->summary));
    set_extra(stats, "opencode_task", std::move(status->activity->task));
    set_extra(stats, "opencode_action", std::move(status->activity->action));
  }
}

}  // namespace velbrin::helper_program
