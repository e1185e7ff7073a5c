#pragma once

// The parameters of a dock statistics request: which agent the session belongs to and, for
// Codex, how to tell its own rollout from the ones that existed before the launch.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "session/agent_kind.h"

namespace velbrin::remote_hosts {

struct CodexLaunchRecord {
  std::int64_t launched_at = 0;  // file time: 100 ns units since 1601-01-01 UTC
  std::set<std::string> baseline_ids;
  friend bool operator==(const CodexLaunchRecord&, const CodexLaunchRecord&) = default;
};

using DockStatsParams = std::map<std::string, std::string>;

// Unix milliseconds of a file time, 0 at or before 1970.
std::uint64_t file_time_to_unix_ms(std::int64_t file_time);

// "tool", plus "codex_not_before_ms" and "codex_baseline_ids" for a Codex pane with its launch
// record; a pane without an agent kind counts as Claude Code.
DockStatsParams dock_stats_params(std::optional<session::AgentKind> kind,
                                  const std::optional<CodexLaunchRecord>& launch);

// The target's parameters with "opencode_terminal_title" when a title is known.
DockStatsParams opencode_title_params(const DockStatsParams& params, const std::optional<std::string>& title);

}  // namespace velbrin::remote_hosts
