#pragma once

// Opening the location picker and installing the distributions its WSL step chooses from.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agent_state/state.h"
#include "catalog_state/state.h"
#include "runtime/task.h"

namespace velbrin::project_catalog {

inline constexpr const char* kPickerPathField = "velbrin-location-picker-path";
inline constexpr const char* kPickerSshDestinationField = "velbrin-location-picker-ssh-destination";
inline constexpr const char* kPickerSshAliasList = "velbrin-location-picker-ssh-alias-list";

// The first of the candidates that is an existing folder: the given one, the home folder, the
// current directory; "." when none is.
std::filesystem::path picker_start_folder(const std::optional<std::filesystem::path>& given);

// The agent of the newest recent location, else of the newest recent launch, else Claude Code.
session::AgentKind default_launch_agent(const catalog_state::ProjectCatalogState& catalog,
                                        const agent_state::AgentsState& agents);

// Opens a fresh picker of the kind (1 WSL, 2 SSH, anything else this machine) in place of any
// open one; the caller closes the launcher first. The task loads what the target step lists and
// focuses the picker's first field.
runtime::Task open_location_picker(catalog_state::ProjectCatalogState& catalog,
                                   const agent_state::AgentsState& agents, std::uint8_t target_kind);

// Installs the loaded distributions; a selection past their end is dropped.
void set_wsl_distributions(catalog_state::ProjectCatalogState& catalog,
                           std::vector<std::string> distributions);

}  // namespace velbrin::project_catalog
