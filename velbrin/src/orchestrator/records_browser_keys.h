#pragma once

// The keyboard of the Orchestrators panel while it owns the keyboard: Tab and Shift+Tab move the
// focus through the panel's actions, Enter and Space perform the focused one, Escape gives the
// keyboard back, and every other key stops at the panel.

#include <optional>

#include "catalog_state/state.h"
#include "runtime/input_claims_state.h"
#include "runtime/runtime_event.h"
#include "runtime/status_notice.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::orchestrator {

// None when the key is not the panel's (it goes on to the rest of the window).
std::optional<runtime::Task> handle_manager_browser_key(runtime::WorkspaceState& workspace,
                                                        runtime::InputClaimsState& claims,
                                                        runtime::StatusNoticeState& notice,
                                                        const catalog_state::ProjectCatalogState& catalog,
                                                        const runtime::KeyPressed& press);

}  // namespace velbrin::orchestrator
