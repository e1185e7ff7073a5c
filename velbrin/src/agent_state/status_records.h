#pragma once

// The live facts of agent panes as the status polls report them: the local and remote readings,
// the watch lists the polls were made for, and the Claude Code and OpenCode session signals.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "projects/project_target.h"
#include "runtime/ids.h"

namespace velbrin::agent_state {

struct TokenFigures {
  bool present = false;
  std::uint64_t used = 0;
  std::uint64_t limit = 0;
  friend bool operator==(const TokenFigures&, const TokenFigures&) = default;
};

// The account's two rolling usage windows (percent used, reset time in Unix milliseconds).
struct UsageWindows {
  double primary_percent = 0;
  std::optional<std::int64_t> primary_resets_at_ms;
  double secondary_percent = 0;
  std::optional<std::int64_t> secondary_resets_at_ms;
  friend bool operator==(const UsageWindows&, const UsageWindows&) = default;
};

// Paid usage beyond the plan, in the account's currency (`currency` is put before amounts).
struct ExtraUsage {
  std::optional<double> used;
  std::optional<double> limit;
  std::string currency;
  friend bool operator==(const ExtraUsage&, const ExtraUsage&) = default;
};

enum class SubAgentState : std::uint8_t { Running = 0, Done = 1, Stopped = 2 };

// One sub-agent of a session: what it was asked to do, its kind and what it does now.
struct SubAgentEntry {
  std::string label;
  std::optional<std::string> kind;
  std::optional<std::string> detail;
  std::optional<std::string> second_detail;
  SubAgentState state = SubAgentState::Running;
  friend bool operator==(const SubAgentEntry&, const SubAgentEntry&) = default;
};

// What the agent is working on, as its own files tell.
struct SessionActivity {
  std::optional<std::string> summary;
  std::optional<std::string> task;
  std::optional<std::string> action;
  bool busy = false;
  std::vector<SubAgentEntry> subagents;
  // The agents it has spawned, when it keeps no sub-agent records, and a note on a single one.
  std::optional<std::vector<std::string>> spawned_agents;
  std::optional<std::string> spawn_note;
  friend bool operator==(const SessionActivity&, const SessionActivity&) = default;
};

struct GitFacts {
  std::string branch;
  std::uint32_t changes = 0;
  std::uint32_t ahead = 0;
  std::uint32_t behind = 0;
  bool worktree = false;
  std::uint32_t insertions = 0;
  std::uint32_t deletions = 0;
  std::string worktree_name;  // both empty outside a linked worktree
  std::string worktree_repo;
  friend bool operator==(const GitFacts&, const GitFacts&) = default;
};

// The agent session a reading names, with the time it was seen (100 ns units).
struct SessionIdentity {
  std::string session_id;
  std::uint64_t counter = 0;
  bool confirmed = false;
  std::int64_t stamp = 0;
  friend bool operator==(const SessionIdentity&, const SessionIdentity&) = default;
};

// The agent's own session record a reading found (a Codex rollout: progress is its size). It is
// confirmed when it was looked up by an id the pane already named, not picked among new ones.
struct SessionRef {
  std::string session_id;
  std::uint64_t progress = 0;
  std::optional<std::int64_t> started_at_ms;
  bool confirmed = false;
  bool written_by_pane = false;  // the rollout the pane's own process holds open
  friend bool operator==(const SessionRef&, const SessionRef&) = default;
};

inline constexpr std::uint16_t kNoStampCode = 65535;

// The agent's last activity (Unix milliseconds) and the status it reports, if any.
struct StatusStamp {
  std::uint64_t value = 0;
  std::uint16_t code = kNoStampCode;
  std::uint8_t tag = 0;
  std::uint16_t payload = 0;
  friend bool operator==(const StatusStamp&, const StatusStamp&) = default;
};

struct AgentLiveStatus {
  TokenFigures tokens;
  std::optional<UsageWindows> usage;
  std::optional<ExtraUsage> extra_usage;
  std::optional<SessionActivity> activity;
  std::optional<GitFacts> git;
  std::optional<SessionIdentity> identity;
  std::optional<SessionRef> session_ref;
  std::optional<std::string> model;
  std::optional<std::string> effort;
  StatusStamp stamp;
  friend bool operator==(const AgentLiveStatus&, const AgentLiveStatus&) = default;
};

// A reading for one pane (by pane index).
using PaneLiveStatus = std::pair<std::uint64_t, AgentLiveStatus>;

// One agent pane on an SSH host and what the remote helper's dock_stats request needs.
struct DockStatsTarget {
  std::uint64_t pane = 0;
  session::AgentKind agent = session::AgentKind::ClaudeCode;
  projects::target::Ssh host;
  std::string folder;
  std::optional<std::string> session_id;
  std::optional<std::string> model;
  std::map<std::string, std::string> params;  // e.g. "opencode_not_before_ms"
  friend bool operator==(const DockStatsTarget&, const DockStatsTarget&) = default;
};

struct DockStatsWatchList {
  std::vector<DockStatsTarget> targets;
  std::uint64_t generation = 0;
  friend bool operator==(const DockStatsWatchList&, const DockStatsWatchList&) = default;
};

// A Claude Code session file of a watched pane; state: 0 busy, 1 waiting, 2 idle.
struct ClaudeSessionSignal {
  std::optional<std::string> session_id;
  std::uint64_t pane = 0;
  std::optional<std::uint8_t> state;
  std::optional<std::string> name;
  friend bool operator==(const ClaudeSessionSignal&, const ClaudeSessionSignal&) = default;
};

}  // namespace velbrin::agent_state
