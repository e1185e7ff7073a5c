#pragma once

// The keyboard of the Orchestrators panel while it owns the keyboard: Tab and Shift+Tab move the
// focus through the panel's actions, Enter and Space perform the focused one, Escape gives the
// keyboard back, and every other key stops at the panel.

#include <optional>

#include "app_runtime/input_claims_state.h"
#include "app_runtime/runtime_event.h"
#include "app_runtime/status_notice.h"
#include "app_runtime/task.h"
#include "project_catalog/state.h"
#include "workspace/state.h"

namespace velbrin::handlers {

// None when the key is not the panel's (it goes on to the rest of the window).
std::optional<app::Task> handle_manager_browser_key(app::WorkspaceState& workspace,
                                                    app::InputClaimsState& claims,
                                                    app::StatusNoticeState& notice,
                                                    const app::ProjectCatalogState& catalog,
                                                    const app::KeyPressed& press);

}  // namespace velbrin::handlers
