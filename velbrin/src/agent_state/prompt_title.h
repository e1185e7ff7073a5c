#pragma once

// An agent session's task title: the prompt the user last gave it, settled from the line typed
// with Enter and the prompt the agent's own files report through the status polls.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "agent_state/typed_input_records.h"
#include "runtime/ids.h"

namespace velbrin::agent_state {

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

}  // namespace velbrin::agent_state
