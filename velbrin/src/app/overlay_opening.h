#pragma once

// The overlays the updates open through the native surface's barrier: how each focus target
// opens, with the owning feature's opener. Part of the composition root, as it reaches every
// feature that has an overlay; `overlay_request` (update_scope.h) is built here too.

#include <functional>
#include <utility>

#include "app/update_scope.h"
#include "native_surface/overlay_apply.h"
#include "runtime/input_claim.h"
#include "runtime/task.h"
#include "settings_dialog/settings_editor.h"

namespace velbrin::app {

// Opens the target's overlay now.
std::pair<runtime::Task, native_surface::ApplyOutcome> open_focus_target(UpdateScope& scope,
                                                                         const runtime::FocusTarget& target);

// Opens a target's overlay: its task and how it went.
using OpenOverlay =
    std::function<std::pair<runtime::Task, native_surface::ApplyOutcome>(const runtime::FocusTarget&)>;

// The barrier's opener with `open`: the text typed meanwhile and whether an overlay is open are
// the claimed overlays' business.
native_surface::OverlayOpener claimed_overlay_opener(App& app, OpenOverlay open);

// `open_focus_target` for the barrier, which opens overlays later.
native_surface::OverlayOpener focus_target_opener(UpdateScope& scope);

// What the settings editor's handlers reach through the scope.
settings_dialog::SettingsContext settings_context(UpdateScope& scope);

}  // namespace velbrin::app
