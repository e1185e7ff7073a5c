#pragma once

// Stopping the application with live sessions: the layout is saved, every live session is put in
// a group (an agent's panes on one host share one; everything else stops on its own), the first
// session of every group is interrupted and hung up, and each shutdown tick moves the groups on.
// A session still running at its deadline is killed, so no child outlives the program, and the
// pending action runs once the last group is through.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "runtime/panes_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"
#include "self_update/state.h"

namespace velbrin::workspace {

// What stopping reaches beyond the shutdown's slices; the application fills it.
struct ShutdownSteps {
  // Takes the pane's session out of the table with every record kept about the pane; a running
  // child joins `closing_children` with its grace period.
  std::function<void(dock::PaneId, std::chrono::steady_clock::time_point)> close_pane;
  // Stops what must not outlive the program and exits once the native surface has stopped.
  std::function<runtime::Task(bool update_installed)> exit;
  // Before any session stops, every shared room is told to close and every joined room is left.
  std::function<void()> close_rooms;
};

// The group a live pane stops in (see the rules in shutdown.cpp).
std::string shutdown_group_key(const runtime::PanesState& panes, dock::PaneId pane,
                               const pane_table::PaneSession& session);

// Saves the layout into `config_dir` and starts the shutdown; the task completes the action at once
// when nothing is live.
runtime::Task start_shutdown(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                             self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                             runtime::ShutdownAction action,
                             const std::optional<std::filesystem::path>& config_dir);

// The main window's close request: asks first when the settings want it; a request while the
// question is open or a shutdown runs does nothing.
runtime::Task request_program_close(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                    self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                    const std::optional<std::filesystem::path>& config_dir);
// SIGTERM, SIGINT or SIGHUP: the same orderly stop as closing the main window, without the question (an
// open one is dropped); a signal while the sessions already stop changes nothing.
runtime::Task handle_termination_signal(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                        self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                        int signal, const std::optional<std::filesystem::path>& config_dir);
// The answer "Close Velbrin" to that question.
runtime::Task confirm_program_close(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                    self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                    const std::optional<std::filesystem::path>& config_dir);

// One tick of a pending shutdown.
runtime::Task handle_shutdown_tick(runtime::PanesState& panes, runtime::WorkspaceState& workspace,
                                   self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                   std::chrono::steady_clock::time_point now);

// The action a finished shutdown was waiting for.
runtime::Task complete_shutdown_action(runtime::WorkspaceState& workspace,
                                       self_update::SelfUpdateState& self_update, const ShutdownSteps& steps,
                                       const runtime::ShutdownAction& action);

}  // namespace velbrin::workspace
