#pragma once

// A Codex pane's watch record: when its conversation began (`launch.launched_at`) and which
// rollouts existed before (`launch.baseline_ids`), and the Codex session the status polls have
// bound to it. A session reported without confirmation is only remembered; it becomes bound once
// a later report shows its rollout grown. After a conversation reset the previous session waits
// as the candidate, bound again when no new one turns up in time.

#include <cstdint>
#include <optional>
#include <string>

#include "remote_hosts/dock_stats_params.h"

namespace velbrin::agent_state {

struct CodexBinding {
  remote_hosts::CodexLaunchRecord launch;
  std::optional<std::string> seen_id;
  std::uint64_t seen_size = 0;  // of the seen session's rollout when it was reported
  std::optional<std::string> bound_id;
  std::optional<std::string> candidate_id;
  bool pending = false;       // `candidate_id` waits for the polls to find nothing
  bool prefer_bound = false;  // poll by `bound_id`, not by the id the pane was launched with
  friend bool operator==(const CodexBinding&, const CodexBinding&) = default;
};

}  // namespace velbrin::agent_state
