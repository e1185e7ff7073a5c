#pragma once

// The location picker's SSH step: the configured aliases filtered by the typed destination, the
// selection among them, connecting to an alias or a typed destination, and the sign-in fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog_state/state.h"
#include "runtime/task.h"

namespace velbrin::project_catalog {

// Indices into the aliases in the order shown for the typed destination: an exact alias first,
// then aliases, host names or users beginning with it, then those containing it (case ignored).
std::vector<std::size_t> filter_ssh_aliases(const catalog_state::LocationPicker& picker);

// Connect is possible: the aliases have loaded and either a shown alias is selected or the typed
// destination parses.
bool picker_destination_valid(const catalog_state::LocationPicker& picker);

// Installs the loaded aliases (the first shown one selected) and scrolls the alias list to its
// top; without a picker only the scroll remains.
runtime::Task set_ssh_aliases(catalog_state::ProjectCatalogState& catalog,
                              std::vector<catalog_state::SshAlias> aliases);

// The typed destination replaces the old one and filters the aliases anew; the list scrolls to its
// top, also without a picker.
runtime::Task change_ssh_destination(catalog_state::ProjectCatalogState& catalog, std::string text);

// Moves the selection to the next or previous shown alias and scrolls it into view.
runtime::Task move_ssh_alias_selection(catalog_state::ProjectCatalogState& catalog, bool down);

// Connects to the selected alias or the typed destination and lists its home folder; a destination
// that does not parse only shows why.
runtime::Task connect_ssh_destination(catalog_state::ProjectCatalogState& catalog);

// Connects to the alias of that name, when there is one.
runtime::Task pick_ssh_alias(catalog_state::ProjectCatalogState& catalog, const std::string& name);

// One text of the typed destination or the sign-in form (0 host, 1 user, 2 port, 3 password). The
// given text is wiped once taken, as it may be the password.
void change_ssh_field(catalog_state::ProjectCatalogState& catalog, std::string& text, std::uint8_t field);

}  // namespace velbrin::project_catalog
