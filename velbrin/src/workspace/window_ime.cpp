/*
 * Finds pane sessions through the window's dock or the workspace focus, and reads or drops their
 * `preedit` while holding the view's lock.
 */
#include "workspace/window_ime.h"

#include <mutex>

#include "base/log.h"
#include "runtime/dock_actions.h"

namespace velbrin::workspace {

std::size_t clear_window_ime_preedit(runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                                     runtime::WindowId window) {
  const auto found = workspace.window_states.find(window);
  if (found == workspace.window_states.end()) return 0;
  std::size_t cleared = 0;
  for (const dock::PaneId pane : runtime::dock_pane_ids(found->second.dock)) {
    const pane_table::PaneSession* session = panes.panes.find(pane);
    // A pane without a session or view has no composition to drop and is not counted.
    if (session == nullptr || !session->view) continue;
    // The lock lasts for one loop pass, so two panes' view locks are not held here at once.
    std::lock_guard lock(session->view->lock);
    // Counted before the reset, after which the two cases look the same.
    if (session->view->preedit) ++cleared;
    session->view->preedit.reset();
  }
  return cleared;
}

void handle_window_ime_closed(runtime::PanesState& panes, const runtime::WorkspaceState& workspace,
                              runtime::WindowId window) {
  const std::size_t cleared = clear_window_ime_preedit(panes, workspace, window);
  if (cleared != 0)
    log::debug(log::kApp, "window {} IME closed: cleared retained preedit from {} session(s)",
               runtime::window_id_text(window), cleared);
}

bool focused_pane_composing(const runtime::PanesState& panes, const runtime::WorkspaceState& workspace) {
  const std::optional<dock::PaneId> focused = runtime::focused_pane_id(workspace);
  const pane_table::PaneSession* session = focused ? panes.panes.find(*focused) : nullptr;
  if (session == nullptr || !session->view) return false;
  std::lock_guard lock(session->view->lock);
  // A preedit with a nonzero `retained` is still drawn but does not count as composing, so keys
  // are not held back for it.
  return session->view->preedit && session->view->preedit->retained == 0;
}

}  // namespace velbrin::workspace
