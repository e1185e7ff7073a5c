#pragma once

// One local agent session whose dock status the local status stream polls.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "session/agent_kind.h"

namespace velbrin::agents {

// What a Codex pane recorded at launch, to find its rollout among the others.
struct CodexLaunch {
  std::string rollout_id;              // may be empty
  std::uint64_t launched_at = 0;       // Unix milliseconds
  std::set<std::string> baseline_ids;  // rollouts that existed before the launch
  std::set<std::string> claimed_ids;   // rollouts other Codex panes follow
  // The next Codex launch in the same folder that still has to find its rollout, Unix
  // milliseconds: rollouts begun from then on are that launch's.
  std::optional<std::uint64_t> next_launch_at;
  // An earlier Codex launch in the same folder still has to find its rollout: of the rollouts
  // begun after this launch, a later one may be that launch's.
  bool earlier_launch_waiting = false;
  friend bool operator==(const CodexLaunch&, const CodexLaunch&) = default;
};

struct LocalStatusTarget {
  std::string cwd;
  std::optional<std::string> session_id;
  std::optional<std::string> model_hint;
  std::optional<CodexLaunch> codex_launch;  // Codex panes only
  std::optional<std::uint32_t> pid;
  std::uint64_t key = 0;                   // the session index, copied into the result
  std::optional<session::AgentKind> kind;  // none for a pane without a known agent
  friend bool operator==(const LocalStatusTarget&, const LocalStatusTarget&) = default;
};

}  // namespace velbrin::agents
