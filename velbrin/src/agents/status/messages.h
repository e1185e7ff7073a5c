#pragma once

// Agent status polls: local and remote agent status, dock statistics and session files. Each
// variant keeps its catalogue number (message_catalogue.h).

#include "agent_state/status_records.h"
#include "agents/status/local_status_target.h"
#include "agents/status/opencode_target.h"
#include "project_view/opencode/opencode_store.h"
#include "remote_hosts/session_status_records.h"
#include "runtime/message_records.h"
#include "runtime/message_type_list.h"

namespace velbrin::agents {

struct PollLocalAgentStatus {
  static constexpr std::uint16_t kNumber = 75;
  friend bool operator==(const PollLocalAgentStatus&, const PollLocalAgentStatus&) = default;
};
struct LocalAgentStatusLoaded {
  static constexpr std::uint16_t kNumber = 76;
  std::vector<agent_state::PaneLiveStatus> statuses;
  std::optional<std::string> claude_effort;
  // The panes the poll looked at, and its place among all polls (later polls are greater).
  std::vector<LocalStatusTarget> targets;
  std::uint64_t generation = 0;
  friend bool operator==(const LocalAgentStatusLoaded&, const LocalAgentStatusLoaded&) = default;
};
struct RefreshRemoteDockStats {
  static constexpr std::uint16_t kNumber = 77;
  friend bool operator==(const RefreshRemoteDockStats&, const RefreshRemoteDockStats&) = default;
};
struct RemoteDockStatsLoaded {
  static constexpr std::uint16_t kNumber = 78;
  agent_state::DockStatsWatchList watch_list;
  std::vector<agent_state::PaneLiveStatus> statuses;
  std::uint64_t sequence = 0;
  friend bool operator==(const RemoteDockStatsLoaded&, const RemoteDockStatsLoaded&) = default;
};
struct PollCodexDockStats {
  static constexpr std::uint16_t kNumber = 79;
  friend bool operator==(const PollCodexDockStats&, const PollCodexDockStats&) = default;
};
struct CodexDockStatsLoaded {
  static constexpr std::uint16_t kNumber = 80;
  std::vector<agent_state::DockStatsTarget> targets;
  std::vector<agent_state::PaneLiveStatus> statuses;
  std::uint64_t request = 0;
  friend bool operator==(const CodexDockStatsLoaded&, const CodexDockStatsLoaded&) = default;
};
struct ClaudeSessionFilesLoaded {
  static constexpr std::uint16_t kNumber = 81;
  std::vector<agent_state::ClaudeSessionSignal> signals;
  friend bool operator==(const ClaudeSessionFilesLoaded&, const ClaudeSessionFilesLoaded&) = default;
};
struct PollRemoteSessionStatus {
  static constexpr std::uint16_t kNumber = 82;
  friend bool operator==(const PollRemoteSessionStatus&, const PollRemoteSessionStatus&) = default;
};
struct RemoteSessionStatusLoaded {
  static constexpr std::uint16_t kNumber = 83;
  remote_hosts::RemoteStatusPolled polled;
  friend bool operator==(const RemoteSessionStatusLoaded&, const RemoteSessionStatusLoaded&) = default;
};
struct OpenCodeStatusLoaded {
  static constexpr std::uint16_t kNumber = 84;
  // An empty session id: the poll found nothing for the pane.
  std::vector<std::pair<std::uint64_t, project_view::OpenCodeSessionStatus>> statuses;
  // The sessions the poll looked for, and its place among all polls (later polls are greater).
  std::vector<OpenCodeTarget> targets;
  std::uint64_t generation = 0;
  friend bool operator==(const OpenCodeStatusLoaded&, const OpenCodeStatusLoaded&) = default;
};

// The family's variants, in catalogue order.
using AgentStatusMessages =
    runtime::MessageTypeList<PollLocalAgentStatus, LocalAgentStatusLoaded, RefreshRemoteDockStats,
                             RemoteDockStatsLoaded, PollCodexDockStats, CodexDockStatsLoaded,
                             ClaudeSessionFilesLoaded, PollRemoteSessionStatus, RemoteSessionStatusLoaded,
                             OpenCodeStatusLoaded>;

}  // namespace velbrin::agents
