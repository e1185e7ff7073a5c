#pragma once

// One Agent Dock card per live agent session: a header with the session's state, agent, title,
// host and running time, the status lines below it, and the live activity. The whole card
// brings the session's pane forward; the chevron in its corner opens the session's actions.

#include "agents/card_lines.h"

namespace velbrin::agents {

struct AgentCardMessages {
  runtime::AppMessage reveal;
  runtime::AppMessage actions;
  runtime::AppMessage toggle;  // opens or folds the sub-agent list
};

struct AgentCardFlags {
  bool expanded = false;  // the sub-agent list is open
  bool selected = false;  // the session's pane has the focus
};

// The worktree's repository when the folder is a linked worktree, else the folder's last part;
// followed by the session's number when other sessions share its place.
std::string agent_card_title(const agent_state::SessionRow& row);
// "user@host" → "host"; blank when only white space remains.
std::string ssh_host_part(std::string_view destination);
// How long the session ran: until now, or until it stopped ("59s", "1h01m").
std::string running_time_label(const agent_state::SessionRow& row, std::int64_t now_ms);
// The status dot's tone for an attention code (the working state shows the busy star instead).
std::uint8_t attention_tone(std::uint16_t code);

runtime::AppElement sidebar_status_view(const agent_state::SessionRow& row, AgentCardMessages messages,
                                        AgentCardFlags flags, const AgentCardContext& context);

}  // namespace velbrin::agents
