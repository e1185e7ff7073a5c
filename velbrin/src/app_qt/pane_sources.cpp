#include "app_qt/pane_sources.h"

#include "actions/dock_actions.h"
#include "native_surface/overlay_trigger.h"
#include "pane_table/link_context.h"

namespace velbrin::app_qt {

std::optional<PaneFrameSource> app_pane_frame_source(const app::App& app, std::uint64_t pane) {
  const dock::PaneId id{pane};
  const pane_table::PaneSession* session = app.panes.find(id);
  if (session == nullptr || !session->terminal) return std::nullopt;
  const bool focused = actions::focused_pane_id(app) == id;
  PaneFrameSource source{.screen = session->terminal->screen(),
                         .raster = app.font_raster,
                         .theme = app.theme,
                         .widget_id = pane,
                         .focused = focused,
                         .view = session->view,
                         .link_context = pane_table::pane_link_context(*session),
                         .keep_rows_apart = pane_table::runs_coding_agent(*session),
                         .anchored_cursor = session->kind == pane_table::SessionKind::Codex,
                         // A joined session's screen keeps its host's size.
                         .fit_to_pane = session->relay != nullptr};
  // The window's one native surface shows its focused pane, unless an overlay waits for it to hide.
  if (focused && !native_surface::surface_held_for_overlay(app)) {
    for (const auto& [window, state] : app.window_states) {
      if (state.frame_worker && state.dock.find_pane(id)) {
        source.native_frame = state.frame_worker;
        source.native_owner = window.value;
      }
    }
  }
  return source;
}

}  // namespace velbrin::app_qt
