/*
 * Reads the window's own state on each call to choose the setup form or the records browser, then
 * wraps the choice in one full-size container.
 */
#include "orchestrator/side_panel_view.h"

#include "orchestrator/panel_view.h"
#include "orchestrator/setup_view.h"
#include "runtime/window_keyboard.h"

namespace velbrin::orchestrator {

runtime::AppElement orchestrators_side_panel(const orchestrator_state::OrchestratorState& orchestrator,
                                             const runtime::LookState& look, runtime::WindowId id,
                                             const runtime::WindowState& window) {
  runtime::AppElement content = window.setup_form.open ? orchestrator_setup_panel(look, id, window.setup_form)
                                                       : orchestrators_panel(orchestrator, look, id, window);
  // The id depends on the window alone, so a focus request naming it still fits after a switch
  // between form and browser.
  return runtime::ui::container(std::move(content))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .id(runtime::window_root_id(id));
}

}  // namespace velbrin::orchestrator
