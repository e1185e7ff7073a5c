#include "agents/status/polled_prompt.h"

#include <algorithm>
#include <chrono>

#include "agent_state/prompt_title.h"
#include "base/unicode_text.h"
#include "panes/session_rows.h"

namespace velbrin::agents {

bool settle_polled_prompt(agent_state::AgentsState& agents, dock::PaneId pane,
                          const std::optional<agent_state::SessionActivity>& activity,
                          std::uint64_t sequence) {
  const auto found = agents.prompt_titles.find(pane);
  if (found == agents.prompt_titles.end()) return false;
  agent_state::PromptTitleState& state = found->second;
  agent_state::PolledPrompt prompt{.sequence = sequence};
  if (activity && activity->task) {
    std::string text(trim_unicode_white_space(*activity->task));
    if (std::ranges::find(state.superseded, text) == state.superseded.end()) prompt.text = std::move(text);
  }
  prompt.settled = prompt.text && state.pending_set && state.pending == prompt.text;
  const std::optional<std::string> before = state.shown;
  agent_state::update_prompt_title(&state, prompt, panes::file_time_of(std::chrono::system_clock::now()));
  return state.shown != before;
}

}  // namespace velbrin::agents
