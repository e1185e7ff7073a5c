#pragma once

// The lines of an Agent Dock session card below its header: Live Share, model, git, context
// meter, account usage windows, the next scheduled input and paid usage, then the agent's live
// activity.
// Each appears only when there is something to say.

#include <cstdint>
#include <vector>

#include "agent_state/session_row.h"
#include "runtime/view_element.h"
#include "stores/scheduled_input.h"

namespace velbrin::agents {

// What a card is drawn from besides its row.
struct AgentCardContext {
  float width = 0;  // the sidebar's, decides the usage layout
  float scale = 1;
  std::uint32_t tick = 0;
  std::int64_t now_ms = 0;  // Unix milliseconds
  const std::vector<stores::ScheduledInput>* scheduled = nullptr;
  const theme::ThemeTokens* theme = nullptr;
};

// Context use above the share every Codex session starts with, in percent (at most 100).
double context_percent(std::uint64_t used, std::uint64_t limit, std::uint64_t baseline);
// 12,000 for Codex, else 0.
std::uint64_t context_baseline(pane_table::SessionKind kind);

// "Live Share · shared · 2 active / 3 connected" and the like; none without a share.
std::optional<std::string> live_share_text(const agent_state::SessionRow& row);
// "⏱ Every 2 Hours · in 5 min · waiting" for the first pending input of the pane; none without one.
std::optional<std::string> scheduled_input_text(const agent_state::SessionRow& row,
                                                const std::vector<stores::ScheduledInput>& inputs,
                                                std::int64_t now_ms);

// The status lines in card order (none of them when nothing is known).
std::vector<runtime::AppElement> agent_card_status_lines(const agent_state::SessionRow& row,
                                                         const AgentCardContext& context);

// "$5.25 / $20.00": paid usage in the account's currency; none without a used amount.
std::optional<std::string> paid_usage_text(const agent_state::AgentLiveStatus& status);
// "3 agents · 1 running · 1 done · 1 stopped".
std::string sub_agent_summary(const std::vector<agent_state::SubAgentEntry>& subagents);

// The sub-agent header's message and whether the list below it is open.
struct SubAgentToggle {
  runtime::AppMessage message;
  bool expanded = false;
};

// Headline (the session's summary) and subline (its task), then, while the agent works, asks
// for attention or is ready: its sub-agents, else the agents it spawned, else its current
// action; last the status line on its screen.
std::vector<runtime::AppElement> agent_card_activity(const agent_state::SessionRow& row,
                                                     SubAgentToggle toggle, const AgentCardContext& context);

}  // namespace velbrin::agents
