#pragma once

// The SSH host editor dialog: name, mode (an SSH configuration alias or a typed host and user),
// the port, the connection test's status, the delete question and the button row.

#include <optional>

#include "view/view_support.h"

namespace velbrin::view {

// The card over the window's content while the editor is open; none while it is closed.
std::optional<AppElement> ssh_host_editor_view(const app::App& app);

}  // namespace velbrin::view
