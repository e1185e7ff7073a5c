#pragma once

// The project editor dialog: where the project lives, its name and directory with a small folder
// browser, the remove question and the button row.

#include <optional>

#include "view/view_support.h"

namespace velbrin::view {

// The card over the window's content while the editor is open; none while it is closed.
std::optional<AppElement> project_editor_view(const app::App& app);

}  // namespace velbrin::view
