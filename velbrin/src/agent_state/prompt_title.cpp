/*
 * Settles which prompt-derived title a session shows. A polled text is taken at once when settled,
 * otherwise after a later poll repeats it; without any text the typed prompt steps in after a
 * wait.
 */
#include "agent_state/prompt_title.h"

#include <utility>

#include "ui_text/labels.h"

namespace velbrin::agent_state {
namespace {

constexpr std::int64_t kAgentSilence = 300'000'000;  // 30 s

// Converts 100 ns stamps to Unix milliseconds, with stamps before 1970 giving 0.
std::int64_t unix_ms(std::int64_t stamp) {
  return stamp < ui_text::kUnixEpochFileTime
             ? 0
             : (stamp - ui_text::kUnixEpochFileTime) / ui_text::kFileTimePerMs;
}

void confirm_prompt_title(PromptTitleState& state, const std::string& text) {
  state.shown = text;
  state.pending.reset();
  state.pending_set = false;
}

}  // namespace

void update_prompt_title(PromptTitleState* state, PolledPrompt& status, std::int64_t now) {
  if (state == nullptr) return;
  if (!status.text) {
    // The `now >=` test keeps a clock that moved backwards from counting as a finished wait.
    const bool waited =
        state->pending_set && now >= state->pending_stamp && now - state->pending_stamp >= kAgentSilence;
    if (!waited) return;
    if (std::optional<std::string> typed = std::exchange(state->pending, std::nullopt)) {
      state->candidate.reset();
      state->shown = std::move(typed);
      state->pending_set = false;
    }
    return;
  }
  // Compared in whole milliseconds, so stamps differing only below that still name the same
  // prompt.
  if (status.stamp && unix_ms(*status.stamp) != unix_ms(state->pending_stamp)) {
    // Computed for another prompt than the one waiting.
    status.text.reset();
    status.settled = false;
    return;
  }
  if (state->shown || status.text->empty()) return;
  if (status.settled) {
    confirm_prompt_title(*state, *status.text);
    return;
  }
  if (state->candidate == status.text) {
    // Reading the same poll twice confirms nothing: a candidate from sequence 5 needs the same
    // text at 6 or later.
    if (status.sequence > state->candidate_sequence) confirm_prompt_title(*state, *status.text);
    return;
  }
  // A different text replaces the candidate and starts the confirmation over.
  state->candidate = status.text;
  state->candidate_sequence = status.sequence;
}

std::optional<std::string> session_display_title(
    const std::optional<std::string>& explicit_title,
    const std::unordered_map<dock::PaneId, std::string>& recorded, const std::optional<std::string>& shown,
    dock::PaneId pane) {
  if (explicit_title) return explicit_title;
  if (const auto found = recorded.find(pane); found != recorded.end()) return found->second;
  return shown;
}

}  // namespace velbrin::agent_state
