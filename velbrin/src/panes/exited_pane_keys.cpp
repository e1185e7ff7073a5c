/*
 * Decides what a key does when the focused pane has an end state. There are three answers: nullopt
 * lets the key go on, a task with a message acts on the pane, and an empty task swallows the key.
 */
#include "panes/exited_pane_keys.h"

#include "panes/dock_requests.h"
#include "panes/session_messages.h"
#include "runtime/dock_actions.h"
#include "runtime/letter_key.h"

namespace velbrin::panes {

std::optional<runtime::Task> exited_pane_key(const runtime::PanesState& panes,
                                             const runtime::WorkspaceState& workspace,
                                             const input::KeyPress& key) {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  if (!focused) return std::nullopt;
  const pane_table::PaneSession* pane = panes.panes.find(*focused);
  if (!pane || !pane->end_state) return std::nullopt;
  // Modifiers are not looked at here, so Shift+Enter restarts the session too.
  if (key.key == input::LogicalKey(input::NamedKey::enter))
    return runtime::task_done(RestartPaneSession{*focused});
  // Ctrl+W closes the ended session's tab, as its status line says.
  if (runtime::is_letter_key(key, 'w') && key.modifiers == input::Modifiers{.ctrl = true}) {
    if (const std::optional<runtime::PaneLocation> place = runtime::locate_pane(workspace, *focused))
      return runtime::task_done(CloseTab{place->window, place->group, place->index});
  }
  return runtime::Task{};
}

}  // namespace velbrin::panes
