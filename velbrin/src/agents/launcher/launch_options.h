#pragma once

// The launch options dialog's messages: opening it on a launcher row with the row's remembered
// preset, the choices, presets saved, updated and applied from launch_config.json, the
// environment editor, closing, and launching with the options.

#include <cstdint>

#include "agents/launcher/launch_options_messages.h"
#include "agents/launcher/slices.h"
#include "app_runtime/message_family.h"
#include "app_runtime/task.h"
#include "panes/pane_grids.h"

namespace velbrin::handlers {

// Every message but opening and closing is dropped while no dialog is open. Only launching has
// a follow-up task: the live-status refresh of where the agent started.
app::Task update_launch_options(const LaunchSlices& slices,
                                app::FamilyMessage<app::LaunchOptionsMessages>& message,
                                const view::WindowContentView& content);

}  // namespace velbrin::handlers
