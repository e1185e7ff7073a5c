#include "project_catalog/location_picker/choices.h"

#include <algorithm>

namespace velbrin::handlers {

void select_wsl_distribution(app::App& app, const std::string& name) {
  if (!app.location_picker) return;
  app::LocationPicker& picker = *app.location_picker;
  const auto found = std::ranges::find(picker.wsl_distributions, name);
  picker.wsl_selection = found == picker.wsl_distributions.end()
                             ? std::nullopt
                             : std::optional<std::size_t>(found - picker.wsl_distributions.begin());
}

void set_launch_agent(app::App& app, std::uint8_t agent) {
  if (!app.location_picker || !app.location_picker->browsing) return;
  app.location_picker->launch_agent = agent == 1   ? app::AgentKind::Codex
                                      : agent == 2 ? app::AgentKind::OpenCode
                                                   : app::AgentKind::ClaudeCode;
}

void toggle_hidden_folders(app::App& app) {
  if (app.location_picker) app.location_picker->show_hidden = !app.location_picker->show_hidden;
}

}  // namespace velbrin::handlers
