#pragma once

// The project editor dialog: where the project lives, its name and directory with a small folder
// browser, the remove question and the button row. A field the editor cannot save without says
// so under it while it is empty.

#include <optional>
#include <string_view>

#include "catalog_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"

namespace velbrin::project_catalog {

// The name field, which has the keyboard when the editor opens.
inline constexpr std::string_view kProjectNameInputId = "velbrin-project-name";

// The card over the window's content while the editor is open; none while it is closed.
std::optional<runtime::AppElement> project_editor_view(const catalog_state::ProjectCatalogState& catalog,
                                                       const runtime::LookState& look);

}  // namespace velbrin::project_catalog
