/*
 * Composes the window title from the isolation flag and the focused agent pane. Isolation wins
 * over a focused pane, and without a pane the bare application name is used. Otherwise the pane's
 * attention state is looked up as a symbol and a word, which go in front of the project name.
 */
#include "app/app_title.h"

namespace velbrin::app {
namespace {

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
  // Reached only by a value outside the listed enumerators, which is shown as idle.
  return {"\u25CB", "Idle"};
}

}  // namespace

std::string format_title(bool isolated, const std::optional<FocusedAgentPane>& focused) {
  if (isolated) return "Velbrin \u2014 isolated";
  if (!focused) return "Velbrin";
  // A pane that has reported no attention state yet counts as idle.
  const Mark mark = mark_for(focused->attention.value_or(AgentAttention::Idle));
  std::string_view name = path_last_component(focused->project_folder);
  // A folder that yields no last component falls back to the session name. With the name "demo"
  // and a running agent the title reads "● Running — demo — Velbrin".
  if (name.empty()) name = focused->session_name;
  std::string title;
  title.append(mark.mark)
      .append(" ")
      .append(mark.status)
      .append(" \u2014 ")
      .append(name)
      .append(" \u2014 Velbrin");
  return title;
}

// The pane table is not part of the application yet, so no agent pane can be focused.
std::string app_title(const App&, bool isolated) { return format_title(isolated, std::nullopt); }

}  // namespace velbrin::app
