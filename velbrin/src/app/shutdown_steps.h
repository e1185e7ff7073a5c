#pragma once

// The shutdown bound to the whole application: a closing pane takes every feature's records of it
// along, Live Share's rooms close before any session stops, and the exit stops the Orchestrator
// workbench and waits for the native surface.

#include <filesystem>
#include <optional>

#include "app/app_state.h"
#include "runtime/task.h"
#include "workspace/shutdown.h"

namespace velbrin::app {

workspace::ShutdownSteps shutdown_steps(app::App& app);

// Saves the layout into `config_dir` and starts the shutdown; the task completes the action at once
// when nothing is live.
runtime::Task handle_close_requested(app::App& app, runtime::ShutdownAction action,
                                     const std::optional<std::filesystem::path>& config_dir);

// Stops what must not outlive the program and exits once the native surface has stopped.
runtime::Task exit_after_shutdown(app::App& app, bool update_installed);

}  // namespace velbrin::app
