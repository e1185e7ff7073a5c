#pragma once

// The "Send to test agent" card: the application under test, the requirement, the session that
// is to test, and "Cancel" and "Send", over a backdrop that cancels when pressed. It is drawn in
// every window while the dialog is open and no sessions are closing.

#include <optional>

#include "app/app_state.h"
#include "app_runtime/input_mappers.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

std::optional<AppElement> test_agent_dialog_view(const app::App& app);

// The test request's editor.
EditorMapper test_request_edited_message();

}  // namespace velbrin::view
