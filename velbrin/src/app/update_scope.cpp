/*
 * Resolves what an update needs from its context first: a context that sets a config folder or
 * pane sessions overrides the application's own, which otherwise serve.
 */
#include "app/update_scope.h"

#include "agents/launcher/running_sessions.h"
#include "app/bound_session_panes.h"
#include "app_paths/app_paths.h"
#include "config/config_file.h"
#include "panes/session_panes.h"

namespace velbrin::app {

UpdateScope::UpdateScope(App& app, const UpdateContext& context) : app(app), context(context) {}

// Defined here because deleting own_panes_ needs the complete SessionPanes, which the header only
// declares.
UpdateScope::~UpdateScope() = default;

std::optional<std::filesystem::path> UpdateScope::config_dir() const {
  if (context.config_dir) return context.config_dir;
  return app_paths().config_dir;
}

std::optional<std::filesystem::path> UpdateScope::config_toml() const {
  if (context.config_dir) return *context.config_dir / "config.toml";
  return config::config_toml_path();
}

std::optional<std::filesystem::path> UpdateScope::claude_config_dir() const {
  return agents::claude_folders_from_environment().claude_config_dir;
}

// Without a callback the button counts as released.
bool UpdateScope::button_down() const { return context.primary_button_down && context.primary_button_down(); }

panes::PaneLifecycle& UpdateScope::panes() {
  if (context.panes) return *context.panes;
  // Built on the first call and kept, so later calls on this scope reach the same sessions.
  if (!own_panes_) own_panes_ = std::make_unique<panes::SessionPanes>(bound_session_panes(app));
  return *own_panes_;
}

runtime::Task UpdateScope::chain(runtime::AppMessage next) {
  return app_update(app, std::move(next), context);
}

}  // namespace velbrin::app
