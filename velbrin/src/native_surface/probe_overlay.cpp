#include "native_surface/probe_overlay.h"

#include <fmt/format.h>

#include <utility>

#include "agent_state/launcher_state.h"
#include "base/log.h"
#include "native_surface/overlay_trigger.h"

namespace velbrin::native_surface {

std::optional<runtime::FocusTarget> probe_overlay_target(ProbeOverlay overlay, runtime::WindowId window) {
  const auto launcher = [&](agent_state::LauncherKind kind) {
    return runtime::FocusTarget{runtime::FocusTargetKind::LauncherOverlay, static_cast<std::uint8_t>(kind),
                                window.value, 0};
  };
  switch (overlay) {
    case ProbeOverlay::Shortcuts:
      return runtime::FocusTarget{runtime::FocusTargetKind::ShortcutOverlay, 0, window.value, 0};
    case ProbeOverlay::LauncherNew:
      return launcher(agent_state::LauncherKind::New);
    case ProbeOverlay::LauncherRecent:
      return launcher(agent_state::LauncherKind::Recent);
    case ProbeOverlay::None:
      break;
  }
  return std::nullopt;
}

runtime::Task probe_overlay_trigger(NativeSurfaceState& native_surface, runtime::InputClaimsState& claims,
                                    const runtime::WorkspaceState& workspace, runtime::WindowId window,
                                    const OverlayOpener& open) {
  if (!native_surface.native_probe) return {};
  const ProbeOverlay overlay = std::exchange(native_surface.native_probe->overlay, ProbeOverlay::None);
  const std::optional<runtime::FocusTarget> target = probe_overlay_target(overlay, window);
  if (!target) return {};
  log::write_line(log::kApp,
                  fmt::format("native terminal surface Phase 0 overlay trigger {} scheduled for {} "
                              "after worker start",
                              probe_overlay_name(overlay), runtime::window_id_text(window)));
  return trigger_overlay_barrier(native_surface, claims, workspace, *target, window, Clock::now(), open);
}

}  // namespace velbrin::native_surface
