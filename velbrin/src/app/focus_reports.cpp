#include "app/focus_reports.h"

#include <mutex>
#include <string_view>
#include <utility>

#include "app/dialog_layers.h"
#include "runtime/window_focused_pane.h"

namespace velbrin::app {
namespace {

void send_focus_report(const runtime::PanesState& panes, dock::PaneId pane, bool gained) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session || !session->writer || session->exited->load()) return;
  {
    const auto& screen = session->terminal->screen();
    std::lock_guard lock(screen->mutex);
    if (!screen->screen.focus_events) return;
  }
  // Not typed input: neither the bell nor an agent's typed line hears of it, and a program too
  // busy to read its input misses the report.
  (void)session->writer->write(gained ? std::string_view("\x1b[I") : std::string_view("\x1b[O"));
}

}  // namespace

std::optional<dock::PaneId> pane_with_keyboard(const App& app) {
  for (const auto& [id, window] : app.window_states) {
    if (!window.has_keyboard) continue;
    if (!open_dialog_layers(app, id).empty()) return std::nullopt;
    return runtime::window_focused_pane(window);
  }
  return std::nullopt;
}

void report_keyboard_focus(App& app) {
  const std::optional<dock::PaneId> now = pane_with_keyboard(app);
  if (now == app.keyboard_pane) return;
  const std::optional<dock::PaneId> before = std::exchange(app.keyboard_pane, now);
  if (before) send_focus_report(app, *before, false);
  if (now) send_focus_report(app, *now, true);
}

}  // namespace velbrin::app
