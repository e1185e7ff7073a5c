#pragma once

// The "Send to test agent" card: the application under test, the requirement, the session that
// is to test, and "Cancel" and "Send", over a backdrop that cancels when pressed. It is drawn in
// every window while the dialog is open and no sessions are closing.

#include <optional>

#include "app_runtime/input_mappers.h"
#include "app_runtime/look_state.h"
#include "app_runtime/view_element.h"
#include "test_loop/state.h"
#include "workspace/state.h"

namespace velbrin::view {

std::optional<AppElement> test_agent_dialog_view(const app::TestLoopState& loop,
                                                 const app::WorkspaceState& workspace,
                                                 const app::LookState& look);

// The test request's editor.
EditorMapper test_request_edited_message();

}  // namespace velbrin::view
