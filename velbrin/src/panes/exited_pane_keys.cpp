#include "panes/exited_pane_keys.h"

#include "app_runtime/letter_key.h"
#include "panes/session_messages.h"
#include "workspace/dock_actions.h"
#include "workspace/dock_messages.h"

namespace velbrin::handlers {

std::optional<app::Task> exited_pane_key(const app::PanesState& panes, const app::WorkspaceState& workspace,
                                         const input::KeyPress& key) {
  const std::optional<dock::PaneId> focused = actions::focused_pane_id(workspace);
  if (!focused) return std::nullopt;
  const pane_table::PaneSession* pane = panes.panes.find(*focused);
  if (!pane || !pane->end_state) return std::nullopt;
  if (key.key == input::LogicalKey(input::NamedKey::enter))
    return app::task_done(app::RestartPaneSession{*focused});
  // Ctrl+W closes the ended session's tab, as its status line says.
  if (is_letter_key(key, 'w') && key.modifiers == input::Modifiers{.ctrl = true}) {
    if (const std::optional<actions::PaneLocation> place = actions::locate_pane(workspace, *focused))
      return app::task_done(app::CloseTab{place->window, place->group, place->index});
  }
  return app::Task{};
}

}  // namespace velbrin::handlers
