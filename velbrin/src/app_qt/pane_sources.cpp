#include "app_qt/pane_sources.h"

#include "actions/dock_actions.h"
#include "pane_table/link_context.h"

namespace velbrin::app_qt {

std::optional<PaneFrameSource> app_pane_frame_source(const app::App& app, std::uint64_t pane) {
  const dock::PaneId id{pane};
  const pane_table::PaneSession* session = app.panes.find(id);
  if (session == nullptr || !session->terminal) return std::nullopt;
  return PaneFrameSource{.screen = session->terminal->screen(),
                         .raster = app.font_raster,
                         .theme = app.theme,
                         .widget_id = pane,
                         .focused = actions::focused_pane_id(app) == id,
                         .view = session->view,
                         .link_context = pane_table::pane_link_context(*session),
                         .keep_rows_apart = pane_table::runs_coding_agent(*session),
                         .anchored_cursor = session->kind == pane_table::SessionKind::Codex,
                         // A joined session's screen keeps its host's size.
                         .fit_to_pane = session->relay != nullptr};
}

}  // namespace velbrin::app_qt
