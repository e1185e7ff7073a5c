#include "native_surface/probe_startup.h"

#include <fmt/format.h>

#include "base/log.h"
#include "native_surface/probe_config.h"

namespace velbrin::native_surface {

void read_native_probe(NativeSurfaceState& native_surface, runtime::WindowId main) {
  ProbeConfigResult read = native_probe_config_from_env();
  if (const auto* rejected = std::get_if<ProbeRejected>(&read)) {
    log::write_line(log::kApp, fmt::format("native terminal surface Phase 0 configuration rejected: {}",
                                           rejected->message));
    return;
  }
  auto* config = std::get_if<NativeProbeConfig>(&read);
  if (config == nullptr) return;
  if (config->profile) native_surface.pending_probe_launch = main;
  native_surface.native_probe = std::move(*config);
}

bool probe_launch_pending(const NativeSurfaceState& native_surface, runtime::WindowId window) {
  return native_surface.pending_probe_launch == window;
}

}  // namespace velbrin::native_surface
