#include "app_qt/pane_sources.h"

#include "actions/dock_actions.h"
#include "pane_table/link_context.h"

namespace velbrin::app_qt {

std::optional<PaneFrameSource> app_pane_frame_source(const app::App& app, std::uint64_t pane) {
  const dock::PaneId id{pane};
  const pane_table::PaneSession* session = app.panes.find(id);
  if (session == nullptr || !session->terminal) return std::nullopt;
  return PaneFrameSource{session->terminal->screen(),
                         app.font_raster,
                         app.theme,
                         pane,
                         actions::focused_pane_id(app) == id,
                         session->view,
                         pane_table::pane_link_context(*session),
                         false,
                         pane_table::runs_coding_agent(*session)};
}

}  // namespace velbrin::app_qt
