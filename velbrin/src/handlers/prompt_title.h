#pragma once

// An agent session's task title: the prompt the user last gave it, settled from the line typed
// with Enter and the prompt the agent's own files report through the status polls.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ids.h"

namespace velbrin::handlers {

struct PromptTitleState {
  std::optional<std::string> candidate;  // reported once, not yet confirmed
  std::uint64_t candidate_sequence = 0;
  std::optional<std::string> shown;    // the settled title
  std::optional<std::string> pending;  // typed with Enter, waiting for the agent to confirm it
  std::int64_t pending_stamp = 0;      // 100 ns units since 1601
  bool pending_set = false;
  std::vector<std::string> history;
  friend bool operator==(const PromptTitleState&, const PromptTitleState&) = default;
};

// The prompt part of a polled status.
struct PolledPrompt {
  std::optional<std::string> text;
  std::uint64_t sequence = 0;
  std::optional<std::int64_t> stamp;  // the pending line it was computed for, 100 ns units since 1601
  bool settled = false;
  friend bool operator==(const PolledPrompt&, const PolledPrompt&) = default;
};

// Settles the title from one polled status: at once when the status says it is final, when it
// reports the same prompt again with a growing sequence, or 30 s after Enter when the agent never
// reports it. A status made for another pending line loses its prompt. `now`: 100 ns units
// since 1601.
void update_prompt_title(PromptTitleState* state, PolledPrompt& status, std::int64_t now);

// The explicit title, else the one recorded for the pane, else the shown prompt title.
std::optional<std::string> session_display_title(
    const std::optional<std::string>& explicit_title,
    const std::unordered_map<dock::PaneId, std::string>& recorded, const std::optional<std::string>& shown,
    dock::PaneId pane);

}  // namespace velbrin::handlers
