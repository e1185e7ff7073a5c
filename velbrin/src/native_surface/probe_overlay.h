#pragma once

// The overlay the native pane probe asks for: once the probe window's surface is Active it is
// requested through the overlay barrier, so that the surface hides before the overlay shows.

#include <optional>

#include "native_surface/overlay_apply.h"
#include "native_surface/probe_config.h"
#include "native_surface/state.h"
#include "runtime/input_claim.h"
#include "runtime/input_claims_state.h"
#include "runtime/task.h"
#include "runtime/workspace_state.h"

namespace velbrin::native_surface {

// The overlay's focus target in the window; none for no overlay.
std::optional<runtime::FocusTarget> probe_overlay_target(ProbeOverlay overlay, runtime::WindowId window);

// Takes the probe's overlay choice (it is asked for once) and requests it in the window.
runtime::Task probe_overlay_trigger(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                    const runtime::WorkspaceState& workspace, runtime::WindowId window,
                                    const OverlayOpener& open);

}  // namespace velbrin::native_surface
