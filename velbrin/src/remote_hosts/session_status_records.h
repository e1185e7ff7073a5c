#pragma once

// What the remote session status poll is asked and what it answers: the job of one poll, the
// loop that repeats it, and one batch of statuses.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "remote/agent_status_scripts.h"
#include "remote/remote_dock_stats.h"
#include "remote/remote_session_status.h"

namespace velbrin::remote_hosts {

struct OpenCodeRemoteTarget {
  std::string host;
  std::string session_id;
  std::string project_path;
  std::string terminal_title;
  std::uint64_t key = 0;
  std::uint64_t not_before_ms = 0;
  std::optional<std::uint16_t> port;
  friend bool operator==(const OpenCodeRemoteTarget&, const OpenCodeRemoteTarget&) = default;
};

struct HelperStatusTarget {
  std::string host;
  std::string project_path;
  std::string session_id;
  std::string model;
  std::uint64_t key = 0;
  std::map<std::string, std::string> params;
  std::optional<std::uint16_t> port;
  friend bool operator==(const HelperStatusTarget&, const HelperStatusTarget&) = default;
};

inline constexpr std::uint8_t kMissesCounted = 2;

struct RemoteStatusBatch {
  // One per Claude Code, Codex and OpenCode target, in that order.
  std::vector<remote::RemoteSessionStatus> statuses;
  // One per helper target that answered.
  std::vector<std::pair<std::uint64_t, remote::RemoteLiveStatus>> helper_stats;
  // The keys of the statuses whose host did not answer, with the polls missed in a row (one from
  // the job; the loop counts on up to kMissesCounted).
  std::map<std::uint64_t, std::uint8_t> unanswered;
  friend bool operator==(const RemoteStatusBatch&, const RemoteStatusBatch&) = default;
};

// What one poll asks: the targets per agent, and the Codex panes that also want the remote
// helper's statistics.
struct RemoteStatusJob {
  std::vector<remote::ClaudeRemoteTarget> claude_targets;
  std::vector<remote::CodexRemoteTarget> codex_targets;
  std::vector<OpenCodeRemoteTarget> opencode_targets;
  std::vector<HelperStatusTarget> helper_targets;
  bool empty() const {
    return claude_targets.empty() && codex_targets.empty() && opencode_targets.empty() &&
           helper_targets.empty();
  }
  friend bool operator==(const RemoteStatusJob&, const RemoteStatusJob&) = default;
};

// The loop: the job it repeats and its period (seconds, never zero); both are its identity.
struct RemoteStatusWatch {
  RemoteStatusJob job;
  std::uint64_t period_secs = 5;
  friend bool operator==(const RemoteStatusWatch&, const RemoteStatusWatch&) = default;
};

// One poll's batch with the job it was made for; `on_demand` when a one-shot request made it.
struct RemoteStatusPolled {
  RemoteStatusJob job;
  RemoteStatusBatch batch;
  std::uint64_t sequence = 0;  // taken when the poll started
  bool on_demand = false;
  friend bool operator==(const RemoteStatusPolled&, const RemoteStatusPolled&) = default;
};

}  // namespace velbrin::remote_hosts
