/*
 * Binds the workspace shutdown to the application: a close request passes on callbacks that end
 * one pane's session, exit, and close the share relays.
 */
#include "app/shutdown_steps.h"

#include <chrono>
#include <utility>

#include "app/session_close_record.h"
#include "live_share/share_stop.h"
#include "native_surface/deferred_steps.h"
#include "orchestrator/workbench.h"
#include "panes/pane_close.h"

namespace velbrin::app {

workspace::ShutdownSteps shutdown_steps(app::App& app) {
  // The callbacks hold a reference, so app must outlive the returned steps.
  return {[&app](dock::PaneId pane, std::chrono::steady_clock::time_point now) {
            // Saving runs first, as an argument, so the session has left the table before it is
            // ended; a free slot passes on none.
            panes::end_session_with_grace(app, save_session_on_close(app, pane), now);
          },
          [&app](bool update_installed) { return exit_after_shutdown(app, update_installed); },
          [&app] { live_share::close_live_share_relays(app); }};
}

runtime::Task handle_close_requested(app::App& app, runtime::ShutdownAction action,
                                     const std::optional<std::filesystem::path>& config_dir) {
  return workspace::start_shutdown(app, app, app, shutdown_steps(app), std::move(action), config_dir);
}

runtime::Task exit_after_shutdown(app::App& app, bool update_installed) {
  orchestrator::stop_orchestrator_workbench(app);
  // The exit line is written once the native surface has stopped, when the process ends.
  return native_surface::finish_native_surface_barrier(
      app, app, app, native_surface::ExitProcessStep{update_installed}, native_surface::no_overlay_opener());
}

}  // namespace velbrin::app
