/*
 * Turns the table of live panes into picker rows and dialog labels, and brings a chosen pane to
 * the front. Both lists walk live_panes() in its order and dereference find() without a check, so
 * they rely on each live id having a session in the table. They only read the state they are
 * given, while reveal_pane changes the workspace and hands back a task for its caller to run.
 */
#include "panes/session_lists.h"

#include "agent_state/agent_names.h"
#include "pane_table/agent_session_id.h"
#include "panes/pane_chrome.h"
#include "panes/session_names.h"
#include "project_view/display_text.h"
#include "runtime/dock_actions.h"
#include "runtime/status_notice.h"
#include "session/session_reader.h"
#include "textutil/user_at_host.h"

namespace velbrin::panes {
namespace {

using pane_table::SessionKind;

// Null both for a session without a launch target and for one whose target is not SSH. The pointer
// looks into the session itself, so it holds only while that session stays in place and keeps its
// target.
const pane_table::launch_target::Ssh* ssh_target(const pane_table::PaneSession& session) {
  return session.launch_target ? std::get_if<pane_table::launch_target::Ssh>(&*session.launch_target)
                               : nullptr;
}

}  // namespace

std::string_view session_kind_name(SessionKind kind) {
  // An agent pane's kind has its agent's number.
  return kind == SessionKind::Shell ? "Shell"
                                    : agent_state::agent_display_name(static_cast<session::AgentKind>(kind));
}

std::vector<SessionPickerRow> session_picker_rows(
    const runtime::PanesState& panes, const agent_state::AgentsState& agents,
    const std::optional<std::filesystem::path>& claude_config_dir) {
  std::vector<SessionPickerRow> rows;
  for (const dock::PaneId pane : panes.panes.live_panes()) {
    const pane_table::PaneSession& session = *panes.panes.find(pane);
    const pane_table::launch_target::Ssh* ssh = ssh_target(session);
    std::string title(project_view::path_last_component(ssh ? ssh->folder : session.cwd.value_or("")));
    // Only a session that is not SSH falls back to its label. An SSH session without a folder name
    // keeps an empty title, gets no number below, and is told apart by the host in its label.
    if (title.empty() && !ssh) title = session.label;
    // Numbered as its tab is, so that two sessions of one folder are told apart ("home 2").
    if (!title.empty()) title += session_name_tail(session_name(panes, agents, pane), kTabTitleLimit);
    std::string label(session_kind_name(session.kind));
    if (ssh) {
      label += " · ssh · ";
      label += textutil::split_user_at_host(ssh->destination).host;
    } else if (session.relay) {
      label += " · Live Share relay";
    }
    // The values follow the field order of SessionPickerRow: title, detail, label, pane. Title and
    // label are both strings, so swapping them would still compile.
    rows.push_back({std::move(title), pane_table::pane_agent_session_id(session, claude_config_dir),
                    std::move(label), pane});
  }
  return rows;
}

std::vector<PaneLabel> other_local_pane_labels(const pane_table::PaneTable& panes, dock::PaneId excluded) {
  std::vector<PaneLabel> labels;
  for (const dock::PaneId pane : panes.live_panes()) {
    if (pane == excluded) continue;
    const pane_table::PaneSession& session = *panes.find(pane);
    // A session with no launch target at all counts as local.
    if (session.launch_target &&
        !std::holds_alternative<pane_table::launch_target::Local>(*session.launch_target))
      continue;
    // A joined session runs on its host's machine; an ended one takes no input.
    if (session.joined || session.exited->load()) continue;
    const std::string cwd = session.cwd.value_or("");
    std::string name(project_view::path_last_component(cwd));
    // A root folder has no last component: it is named whole.
    if (name.empty()) name = cwd;
    // A shell in "/home/demo" gives "Shell · demo", and one in "/" gives "Shell · /".
    labels.push_back({std::string(session_kind_name(session.kind)) + " · " + name, pane});
  }
  return labels;
}

std::optional<runtime::Task> reveal_pane(runtime::WorkspaceState& workspace, dock::PaneId pane) {
  const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, pane);
  if (!place) return std::nullopt;
  // The tab is selected at once, but the window comes forward only when the returned task runs. A
  // pane without a place has returned above, with the workspace untouched.
  runtime::select_tab(workspace, place->window, place->group, place->index);
  workspace.last_focused_window = place->window;
  return runtime::action_task(runtime::FocusWindow{place->window});
}

}  // namespace velbrin::panes
