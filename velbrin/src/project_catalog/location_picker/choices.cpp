/*
 * Writes the picker's plain choices straight into its state, without starting a task or listing
 * folders.
 */
#include "project_catalog/location_picker/choices.h"

#include <algorithm>

namespace velbrin::project_catalog {

void select_wsl_distribution(catalog_state::ProjectCatalogState& catalog, const std::string& name) {
  if (!catalog.location_picker) return;
  catalog_state::LocationPicker& picker = *catalog.location_picker;
  const auto found = std::ranges::find(picker.wsl_distributions, name);
  // The selection is kept as an index, so it has meaning only for the list it was found in: with
  // Debian and Ubuntu listed, the name Ubuntu gives 1.
  picker.wsl_selection = found == picker.wsl_distributions.end()
                             ? std::nullopt
                             : std::optional<std::size_t>(found - picker.wsl_distributions.begin());
}

void set_launch_agent(catalog_state::ProjectCatalogState& catalog, std::uint8_t agent) {
  // Outside the folder step the earlier agent choice stays as it was.
  if (!catalog.location_picker || !catalog.location_picker->browsing) return;
  catalog.location_picker->launch_agent = agent == 1   ? session::AgentKind::Codex
                                          : agent == 2 ? session::AgentKind::OpenCode
                                                       : session::AgentKind::ClaudeCode;
}

void toggle_hidden_folders(catalog_state::ProjectCatalogState& catalog) {
  if (catalog.location_picker) catalog.location_picker->show_hidden = !catalog.location_picker->show_hidden;
}

}  // namespace velbrin::project_catalog
