#pragma once

// The overlays the updates open through the native surface's barrier: how each focus target
// opens, and the request that hands one to the barrier.

#include <utility>

#include "app/input_claim.h"
#include "app/task.h"
#include "app/update_scope.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/overlay_request.h"
#include "settings_dialog/settings_editor.h"

namespace velbrin::app {

// Opens the target's overlay now.
std::pair<Task, native_surface::ApplyOutcome> open_focus_target(UpdateScope& scope,
                                                                const FocusTarget& target);

// `open_focus_target` for the barrier, which opens overlays later.
native_surface::OverlayOpener focus_target_opener(UpdateScope& scope);

// A request in the target's window, through the barrier.
handlers::OverlayRequest overlay_request(UpdateScope& scope);

// What the settings editor's handlers reach through the scope.
handlers::SettingsContext settings_context(UpdateScope& scope);

}  // namespace velbrin::app
