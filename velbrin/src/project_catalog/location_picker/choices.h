#pragma once

// The location picker's simple choices: the distribution, the agent and the hidden folders.
// Without a picker each of them does nothing.

#include <cstdint>
#include <string>

#include "catalog_state/state.h"

namespace velbrin::project_catalog {

// Selects the first distribution of that name; an unknown name clears the selection.
void select_wsl_distribution(catalog_state::ProjectCatalogState& catalog, const std::string& name);

// Takes the agent (1 Codex, 2 OpenCode, anything else Claude Code) only in the folder step.
void set_launch_agent(catalog_state::ProjectCatalogState& catalog, std::uint8_t agent);

void toggle_hidden_folders(catalog_state::ProjectCatalogState& catalog);

}  // namespace velbrin::project_catalog
