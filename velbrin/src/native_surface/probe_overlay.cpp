#include "native_surface/probe_overlay.h"

#include <fmt/format.h>

#include <utility>

#include "agents/launcher/state.h"
#include "base/log.h"
#include "native_surface/overlay_trigger.h"

namespace velbrin::native_surface {

std::optional<app::FocusTarget> probe_overlay_target(ProbeOverlay overlay, app::WindowId window) {
  const auto launcher = [&](app::LauncherKind kind) {
    return app::FocusTarget{app::FocusTargetKind::LauncherOverlay, static_cast<std::uint8_t>(kind),
                            window.value, 0};
  };
  switch (overlay) {
    case ProbeOverlay::Shortcuts:
      return app::FocusTarget{app::FocusTargetKind::ShortcutOverlay, 0, window.value, 0};
    case ProbeOverlay::LauncherNew:
      return launcher(app::LauncherKind::New);
    case ProbeOverlay::LauncherRecent:
      return launcher(app::LauncherKind::Recent);
    case ProbeOverlay::None:
      break;
  }
  return std::nullopt;
}

app::Task probe_overlay_trigger(app::NativeSurfaceState& native_surface, app::InputClaimsState& claims,
                                const app::WorkspaceState& workspace, app::WindowId window,
                                const OverlayOpener& open) {
  if (!native_surface.native_probe) return {};
  const ProbeOverlay overlay = std::exchange(native_surface.native_probe->overlay, ProbeOverlay::None);
  const std::optional<app::FocusTarget> target = probe_overlay_target(overlay, window);
  if (!target) return {};
  log::write_line(log::kApp,
                  fmt::format("native terminal surface Phase 0 overlay trigger {} scheduled for {} "
                              "after worker start",
                              probe_overlay_name(overlay), app::window_id_text(window)));
  return trigger_overlay_barrier(native_surface, claims, workspace, *target, window, Clock::now(), open);
}

}  // namespace velbrin::native_surface
