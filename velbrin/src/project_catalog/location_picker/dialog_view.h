#pragma once

// The location picker dialog: where a new agent session starts. Its header names the target and
// step, its body lists what the step chooses from, and its footer holds the key hints and the
// buttons; every control answers with a picker message.

#include <optional>

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

// The dialog over the window while a picker is open; none without one.
std::optional<AppElement> location_picker_dialog_view(const app::App& app);

}  // namespace velbrin::view
