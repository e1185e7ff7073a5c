#pragma once

// The overlay the native pane probe asks for: once the probe window's surface is Active it is
// requested through the overlay barrier, so that the surface hides before the overlay shows.

#include <optional>

#include "app_runtime/input_claim.h"
#include "app_runtime/input_claims_state.h"
#include "app_runtime/task.h"
#include "native_surface/overlay_apply.h"
#include "native_surface/probe_config.h"
#include "native_surface/state.h"
#include "workspace/state.h"

namespace velbrin::native_surface {

// The overlay's focus target in the window; none for no overlay.
std::optional<app::FocusTarget> probe_overlay_target(ProbeOverlay overlay, app::WindowId window);

// Takes the probe's overlay choice (it is asked for once) and requests it in the window.
app::Task probe_overlay_trigger(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                const app::WorkspaceState& workspace, app::WindowId window,
                                const OverlayOpener& open);

}  // namespace velbrin::native_surface
