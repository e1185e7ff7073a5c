#pragma once

// What every family's update reaches besides the App: the update context, the folders it
// writes to, the pane sessions (started only when a message needs them), the chaining of a
// message it built and the requests for overlays.

#include <filesystem>
#include <memory>
#include <optional>

#include "app/app_update.h"
#include "runtime/overlay_request.h"

namespace velbrin::panes {
class SessionPanes;
}  // namespace velbrin::panes

namespace velbrin::app {

class UpdateScope {
 public:
  UpdateScope(App& app, const UpdateContext& context);
  ~UpdateScope();
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;

  App& app;
  const UpdateContext& context;

  // Where workbench.sexpr and the stores live.
  std::optional<std::filesystem::path> config_dir() const;
  // The config.toml that settings write to.
  std::optional<std::filesystem::path> config_toml() const;
  // Claude Code's per-process session files.
  std::optional<std::filesystem::path> claude_config_dir() const;
  // Whether the primary mouse button is held right now.
  bool button_down() const;
  // The context's pane sessions, else the user's shell on a pseudo-terminal.
  panes::PaneLifecycle& panes();
  // Updates with a message this update built; its task becomes the caller's.
  runtime::Task chain(runtime::AppMessage next);
  // The message changed nothing any view shows: no view needs building after it. Said only by
  // an update that knows it, so every other message counts as a change.
  void leave_views() { views_changed_ = false; }
  bool views_changed() const { return views_changed_; }

 private:
  std::unique_ptr<panes::SessionPanes> own_panes_;
  bool views_changed_ = true;
};

// A request for an overlay in the target's window. Built in overlay_opening.cpp, since opening
// an overlay reaches whichever feature owns it.
runtime::OverlayRequest overlay_request(UpdateScope& scope);

}  // namespace velbrin::app
