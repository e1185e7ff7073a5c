#pragma once

// The title every window carries: the focused agent pane's state and project, or the plain
// program name; the isolated GUI says so instead.

#include <optional>
#include <string>
#include <string_view>

#include "agent_state/state.h"
#include "agents/status/agent_attention.h"
#include "project_view/display_text.h"
#include "runtime/panes_state.h"
#include "runtime/workspace_state.h"

namespace velbrin::workspace {

struct FocusedAgentPane {
  std::optional<agents::AgentAttention> attention;  // none: never recorded, shown as idle
  std::string project_folder;                       // the folder on the SSH host, else the working folder
  std::string session_name;
  // What tells it from other sessions of that folder (" 2 · fix the parser"), said after the name.
  std::string distinction;
};

// The word the title and the status bar use for what an agent is doing.
agents::AgentAttention agent_attention_of(const agent_state::AttentionState& state);

std::string format_title(bool isolated, const std::optional<FocusedAgentPane>& focused);

// The folder's last component: trailing "/" and "\" removed, then the part after the last one.
using project_view::path_last_component;

std::string app_title(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                      const runtime::WorkspaceState& workspace, bool isolated);

}  // namespace velbrin::workspace
