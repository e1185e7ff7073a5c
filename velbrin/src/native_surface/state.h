#pragma once

// The native surface's slice of the application state: the one native terminal surface and its
// lifecycle, the surfaces stopped outside it, the overlays waiting for it to hide and the probe's
// redock transition.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "native_surface/barrier_state.h"
#include "native_surface/deferred_step.h"
#include "native_surface/probe_config.h"
#include "native_surface/redock_state.h"
#include "native_surface/surface_lifecycle_state.h"
#include "runtime/ids.h"

namespace velbrin::native_surface {

struct NativeSurfaceState {
  // The one native terminal surface, and the surfaces stopped outside its lifecycle by the
  // generation of their stop.
  native_surface::NativeSurfaceLifecycle native_lifecycle;
  std::uint64_t lifecycle_generation = 0;
  std::map<std::uint64_t, std::shared_ptr<native_pane::NativeTerminalSurface>> orphan_surfaces;
  // What waits until no surface is attached, attaching or stopping.
  std::optional<native_surface::DeferredStep> deferred_step;

  // The overlay waiting for the native surface to hide, and the last overlay sequence handed out.
  std::optional<native_surface::OverlayBarrier> pending_overlay_barrier;
  std::uint64_t overlay_sequence = 0;
  // The probe's redock transition, and whether the probe window asked for one.
  native_surface::RedockPhase redock_phase;
  bool probe_transition_requested = false;
  // The native pane probe's configuration when it drives this run, and the window whose start-up
  // is to launch its panes.
  std::optional<native_surface::NativeProbeConfig> native_probe;
  std::optional<runtime::WindowId> pending_probe_launch;
};

}  // namespace velbrin::native_surface
