#include "workspace/window_title.h"

#include "panes/session_names.h"
#include "workspace/dock_actions.h"

namespace velbrin::app {
namespace {

// As long as the folder name the title bar shows.
constexpr std::size_t kTitleDetailLimit = 48;

struct Mark {
  std::string_view mark;
  std::string_view status;
};

Mark mark_for(AgentAttention attention) {
  switch (attention) {
    case AgentAttention::Running:
      return {"\u25CF", "Running"};
    case AgentAttention::Idle:
      return {"\u25CB", "Idle"};
    case AgentAttention::Waiting:
      return {"\u25D0", "Waiting"};
    case AgentAttention::WaitingForShell:
      return {"\u25CF", "Waiting for Shell"};
    case AgentAttention::Completed:
      return {"\u25CB", "Completed"};
    case AgentAttention::Error:
      return {"\u25C9", "Error"};
  }
  return {"\u25CB", "Idle"};
}

}  // namespace

AgentAttention agent_attention_of(const AttentionState& state) {
  switch (state.code) {
    case attention_code::kWorking:
      return AgentAttention::Running;
    case attention_code::kIdle:
    case attention_code::kReady:
      return AgentAttention::Idle;
    case attention_code::kNeedsAttention:
      return AgentAttention::Waiting;
    case attention_code::kExitedClean:
      return AgentAttention::Completed;
    default:
      return AgentAttention::Error;
  }
}

std::string format_title(bool isolated, const std::optional<FocusedAgentPane>& focused) {
  if (isolated) return "Velbrin \u2014 isolated";
  if (!focused) return "Velbrin";
  const Mark mark = mark_for(focused->attention.value_or(AgentAttention::Idle));
  std::string_view name = path_last_component(focused->project_folder);
  if (name.empty()) name = focused->session_name;
  std::string title;
  title.append(mark.mark)
      .append(" ")
      .append(mark.status)
      .append(" \u2014 ")
      .append(name)
      .append(focused->distinction)
      .append(" \u2014 Velbrin");
  return title;
}

std::string app_title(const PanesState& panes, const AgentsState& agents, const WorkspaceState& workspace,
                      bool isolated) {
  const std::optional<PaneId> pane = actions::focused_pane_id(workspace);
  const pane_table::PaneSession* session = pane ? panes.panes.find(*pane) : nullptr;
  if (isolated || !session || !session->agent) return format_title(isolated, std::nullopt);
  std::optional<AgentAttention> attention;
  if (const auto found = agents.attention_states.find(*pane); found != agents.attention_states.end())
    attention = agent_attention_of(found->second);
  const actions::SessionName name = actions::session_name(panes, agents, *pane);
  return format_title(
      false, FocusedAgentPane{attention, pane_table::working_directory(*session).value_or(""), session->label,
                              actions::session_name_tail(name, kTitleDetailLimit)});
}

}  // namespace velbrin::app
