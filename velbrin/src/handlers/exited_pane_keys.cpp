/*
 * Handles key presses while the focused pane's session has ended: Enter asks for a restart of that
 * pane.
 */
#include "handlers/exited_pane_keys.h"

#include "actions/dock_actions.h"

namespace velbrin::handlers {

std::optional<app::Task> exited_pane_key(const app::App& app, const input::KeyPress& key) {
  const std::optional<dock::PaneId> focused = actions::focused_pane_id(app);
  if (!focused) return std::nullopt;
  const pane_table::PaneSession* pane = app.panes.find(*focused);
  if (!pane || !pane->end_state) return std::nullopt;
  if (key.key == input::LogicalKey(input::NamedKey::enter))
    return app::task_done(app::RestartPaneSession{*focused});
  // An empty task still claims the key, whereas the empty optionals above leave it to others.
  return app::Task{};
}

}  // namespace velbrin::handlers
