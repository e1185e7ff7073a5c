#pragma once

// The prompts a user typed most often into one agent session's project, for the session's
// actions palette: at most 8, prompts the user hid left out.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "agent_state/launch_records.h"

namespace velbrin::agent_state {

inline constexpr std::size_t kCommonPromptLimit = 8;

struct CommonPrompt {
  std::string preview;  // the first non-blank line, collapsed, at most 96 characters
  std::string text;     // the whole prompt, trimmed
  std::string usage;    // "Used {count} times"
  std::optional<std::string> session_label;
  friend bool operator==(const CommonPrompt&, const CommonPrompt&) = default;
};

// One entry per prompt (texts equal once their white space is collapsed), the most used first;
// at equal use a timed prompt before an untimed one, then the later time, then the earlier
// position in `history`, then the key. Each shows its latest timed occurrence.
std::vector<CommonPrompt> build_common_prompts(const std::vector<PromptHistoryEntry>& history,
                                               const std::unordered_set<std::string>& hidden_keys);

}  // namespace velbrin::agent_state
