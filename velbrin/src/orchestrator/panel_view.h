#pragma once

// The Orchestrators side panel as the records browser draws it: the running workbench's address
// with its copy and open buttons, the directory buttons, the
// Orchestrators of the open directory, the sections of the selected one, the shown page's rows
// and text blocks, and the page's status. Every button sends the browser action with the
// browser generation it was drawn with.

#include <string_view>

#include "manager_browser/browser_views_and_loads.h"
#include "orchestrator_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

// The text the panel shows for a failed load or folder open.
std::string_view browser_status_text(manager_browser::BrowserStatus status);

runtime::AppElement orchestrators_panel(const orchestrator_state::OrchestratorState& orchestrator,
                                        const runtime::LookState& look, runtime::WindowId id,
                                        const runtime::WindowState& window);

}  // namespace velbrin::orchestrator
