#pragma once

// A Codex pane's watch record: when it was launched and which rollouts existed before, and the
// Codex session the status polls have bound to it. A session reported without confirmation is
// only remembered; it becomes bound once a later report shows its rollout grown.

#include <cstdint>
#include <optional>
#include <string>

#include "remote_hosts/dock_stats_params.h"

namespace velbrin::app {

struct CodexBinding {
  remote_hosts::CodexLaunchRecord launch;
  std::optional<std::string> seen_id;
  std::uint64_t seen_size = 0;  // of the seen session's rollout when it was reported
  std::optional<std::string> bound_id;
  friend bool operator==(const CodexBinding&, const CodexBinding&) = default;
};

}  // namespace velbrin::app
