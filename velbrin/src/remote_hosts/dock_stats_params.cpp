/*
 * Builds the string map sent with a statistics request: a tool tag first, then launch details for
 * Codex, and optionally a terminal title added to a copy.
 */
#include "remote_hosts/dock_stats_params.h"

#include "ui_text/labels.h"

namespace velbrin::remote_hosts {
namespace {

const char* helper_tag(std::optional<session::AgentKind> kind) {
  if (kind == session::AgentKind::Codex) return "codex";
  if (kind == session::AgentKind::OpenCode) return "opencode";
  return "claude_code";
}

}  // namespace

std::uint64_t file_time_to_unix_ms(std::int64_t file_time) {
  // An earlier time would give a negative difference, which the unsigned cast turns into a huge
  // number.
  if (file_time <= ui_text::kUnixEpochFileTime) return 0;
  auto since = static_cast<std::uint64_t>(file_time - ui_text::kUnixEpochFileTime);
  // Whole seconds and the remainder are converted separately: 15,000,000 units give 1 * 1000 +
  // 5,000,000 / 10,000 = 1500 ms. Anything below a millisecond is dropped.
  return since / 10'000'000 * 1000 + since % 10'000'000 / 10'000;
}

DockStatsParams dock_stats_params(std::optional<session::AgentKind> kind,
                                  const std::optional<CodexLaunchRecord>& launch) {
  DockStatsParams params{{"tool", helper_tag(kind)}};
  if (kind == session::AgentKind::Codex && launch) {
    params["codex_not_before_ms"] = std::to_string(file_time_to_unix_ms(launch->launched_at));
    std::string ids;
    // The set iterates in sorted order, so equal sets give equal text, such as "a,b"; an empty set
    // still sends the key, with an empty value.
    for (const auto& id : launch->baseline_ids) ids += (ids.empty() ? "" : ",") + id;
    params["codex_baseline_ids"] = std::move(ids);
  }
  return params;
}

DockStatsParams opencode_title_params(const DockStatsParams& params,
                                      const std::optional<std::string>& title) {
  DockStatsParams out = params;
  if (title && !title->empty()) out["opencode_terminal_title"] = *title;
  return out;
}

}  // namespace velbrin::remote_hosts
