#pragma once

// The SSH host editor dialog: name, mode (an SSH configuration alias or a typed host and user),
// the port, the connection test's status, the delete question and the button row. Each field
// says under it why Save and Test are unavailable while it breaks a rule.

#include <optional>
#include <string_view>

#include "catalog_state/state.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"

namespace velbrin::project_catalog {

// The display name field, which has the keyboard when the editor opens.
inline constexpr std::string_view kSshHostNameInputId = "velbrin-ssh-host-name";

// The card over the window's content while the editor is open; none while it is closed.
std::optional<runtime::AppElement> ssh_host_editor_view(const catalog_state::ProjectCatalogState& catalog,
                                                        const runtime::LookState& look);

}  // namespace velbrin::project_catalog
