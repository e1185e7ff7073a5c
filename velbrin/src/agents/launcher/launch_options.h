#pragma once

// The launch options dialog's messages: opening it on a launcher row with the row's remembered
// preset, the choices, presets saved, updated and applied from launch_config.json, the
// environment editor, closing, and launching with the options.

#include <cstdint>

#include "agents/launcher/launch_options_messages.h"
#include "agents/launcher/slices.h"
#include "panes/pane_grids.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::agents {

// Every message but opening and closing is dropped while no dialog is open. Only launching has
// a follow-up task: the live-status refresh of where the agent started.
runtime::Task update_launch_options(const LaunchSlices& slices,
                                    runtime::FamilyMessage<LaunchOptionsMessages>& message,
                                    const panes::WindowContentView& content);

}  // namespace velbrin::agents
