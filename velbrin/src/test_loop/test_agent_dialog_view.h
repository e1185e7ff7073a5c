#pragma once

// The "Send to test agent" card: the application under test, the requirement, the session that
// is to test, and "Cancel" and "Send", over a backdrop that cancels when pressed. It is drawn in
// every window while the dialog is open and no sessions are closing.

#include <optional>

#include "runtime/input_mappers.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"
#include "runtime/workspace_state.h"
#include "test_loop/state.h"

namespace velbrin::test_loop {

std::optional<runtime::AppElement> test_agent_dialog_view(const TestLoopState& loop,
                                                          const runtime::WorkspaceState& workspace,
                                                          const runtime::LookState& look);

// The test request's editor.
runtime::EditorMapper test_request_edited_message();

}  // namespace velbrin::test_loop
