#pragma once

// The "Add project" target chooser: this computer, the WSL distributions and the catalog's SSH
// hosts; a pick goes on to the project editor.

#include <optional>

#include "app/app_state.h"
#include "app_runtime/view_element.h"

namespace velbrin::view {

// The card over the window's content while the chooser is open; none while it is closed.
std::optional<AppElement> add_project_chooser_view(const app::App& app);

}  // namespace velbrin::view
