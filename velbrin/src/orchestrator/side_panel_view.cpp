#include "orchestrator/side_panel_view.h"

#include "orchestrator/panel.h"
#include "orchestrator/panel_view.h"
#include "orchestrator/setup_view.h"

namespace velbrin::view {

AppElement orchestrators_side_panel(const app::OrchestratorState& orchestrator, const app::LookState& look,
                                    app::WindowId id, const app::WindowState& window) {
  AppElement content = window.setup_form.open ? orchestrator_setup_panel(look, id, window.setup_form)
                                              : orchestrators_panel(orchestrator, look, id, window);
  return ui::container(std::move(content))
      .width(Length::fill())
      .height(Length::fill())
      .id(handlers::setup_container_id(id));
}

}  // namespace velbrin::view
