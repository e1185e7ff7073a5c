/*
 * Works out a window's title from the pane that has the focus. app_title looks up that pane's
 * session and gathers its attention, folder, label and distinguishing tail into a
 * FocusedAgentPane, which format_title joins into one line. An isolated run, or a focus on
 * anything but an agent's session, gets a fixed title instead, with the isolated one taking
 * precedence.
 */
#include "workspace/window_title.h"

#include "panes/session_names.h"
#include "runtime/dock_actions.h"

namespace velbrin::workspace {
namespace {

// As long as the folder name the title bar shows.
constexpr std::size_t kTitleDetailLimit = 48;

struct Mark {
  std::string_view mark;
  std::string_view status;
};

Mark mark_for(agents::AgentAttention attention) {
  switch (attention) {
    case agents::AgentAttention::Running:
      return {"\u25CF", "Running"};
    case agents::AgentAttention::Idle:
      return {"\u25CB", "Idle"};
    case agents::AgentAttention::Waiting:
      return {"\u25D0", "Waiting"};
    case agents::AgentAttention::WaitingForShell:
      return {"\u25CF", "Waiting for Shell"};
    case agents::AgentAttention::Completed:
      return {"\u25CB", "Completed"};
    case agents::AgentAttention::Error:
      return {"\u25C9", "Error"};
  }
  // A value that no case above names is shown as idle.
  return {"\u25CB", "Idle"};
}

}  // namespace

agents::AgentAttention agent_attention_of(const agent_state::AttentionState& state) {
  switch (state.code) {
    case agent_state::attention_code::kWorking:
      return agents::AgentAttention::Running;
    case agent_state::attention_code::kIdle:
    case agent_state::attention_code::kReady:
      return agents::AgentAttention::Idle;
    case agent_state::attention_code::kNeedsAttention:
      return agents::AgentAttention::Waiting;
    case agent_state::attention_code::kExitedClean:
      return agents::AgentAttention::Completed;
    // A code without a case of its own appears as an error in the title, so a new harmless code
    // has to be added above.
    default:
      return agents::AgentAttention::Error;
  }
}

std::string format_title(bool isolated, const std::optional<FocusedAgentPane>& focused) {
  if (isolated) return "Velbrin \u2014 isolated";
  if (!focused) return "Velbrin";
  const Mark mark = mark_for(focused->attention.value_or(agents::AgentAttention::Idle));
  std::string_view name = path_last_component(focused->project_folder);
  // A path such as "/" or an empty one has no last component; the session's name then stands in
  // for it.
  if (name.empty()) name = focused->session_name;
  std::string title;
  // The distinction brings its own leading space: a running agent in "/srv/api" with the
  // distinction " 2" gives "● Running — api 2 — Velbrin".
  title.append(mark.mark)
      .append(" ")
      .append(mark.status)
      .append(" \u2014 ")
      .append(name)
      .append(focused->distinction)
      .append(" \u2014 Velbrin");
  return title;
}

std::string app_title(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                      const runtime::WorkspaceState& workspace, bool isolated) {
  const std::optional<dock::PaneId> pane = runtime::focused_pane_id(workspace);
  const pane_table::PaneSession* session = pane ? panes.panes.find(*pane) : nullptr;
  // The session pointer is tested before its agent is read, as it is null when no pane has the
  // focus or the pane has no session.
  if (isolated || !session || !session->agent) return format_title(isolated, std::nullopt);
  std::optional<agents::AgentAttention> attention;
  if (const auto found = agents.attention_states.find(*pane); found != agents.attention_states.end())
    attention = agent_attention_of(found->second);
  const panes::SessionName name = panes::session_name(panes, agents, *pane);
  return format_title(
      false, FocusedAgentPane{attention, pane_table::working_directory(*session).value_or(""), session->label,
                              panes::session_name_tail(name, kTitleDetailLimit)});
}

}  // namespace velbrin::workspace
