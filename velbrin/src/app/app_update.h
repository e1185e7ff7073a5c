#pragma once

// The update function: every message passes through here on the GUI thread, changes the
// application state and returns the follow-up task. It takes a message of any family, so its
// callers see every family (message_families.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/app_state.h"
#include "app/message_families.h"
#include "clipboard/clipboard.h"
#include "desktop/desktop_opener.h"
#include "runtime/app_message.h"
#include "runtime/task.h"
#include "runtime/window_on_top.h"

namespace velbrin::panes {
class PaneLifecycle;
}  // namespace velbrin::panes

namespace velbrin::self_update {
struct UpdateJobs;
}  // namespace velbrin::self_update

namespace velbrin::app {

struct UpdateContext {
  bool isolated = false;
  bool stats_enabled = false;
  // Sees the number of every message as it is dispatched, chained ones included.
  std::function<void(std::uint16_t)> on_dispatch;
  // Starts and ends the sessions of panes; none: the user's shell on a pseudo-terminal.
  panes::PaneLifecycle* panes = nullptr;
  // The system clipboard for pastes into panes; none: pastes do nothing.
  clipboard::Clipboard* clipboard = nullptr;
  // Opens clicked links; none: links open nowhere and say so.
  desktop::DesktopOpener* desktop = nullptr;
  // Whether the primary mouse button is held right now; none: taken as up.
  std::function<bool()> primary_button_down;
  // Which window the user sees at a screen point; none: the window system is not asked.
  runtime::WindowOnTopQuery window_on_top;
  // Where workbench.sexpr lives; none: the per-user configuration folder.
  std::optional<std::filesystem::path> config_dir;
  // The self-update steps; none: through the build's release channel.
  const self_update::UpdateJobs* update_jobs = nullptr;
  // Set once a message may have changed what a view shows (most do); none: nobody asks.
  bool* views_changed = nullptr;
};

runtime::Task app_update(App& app, runtime::AppMessage message, const UpdateContext& context);

}  // namespace velbrin::app
