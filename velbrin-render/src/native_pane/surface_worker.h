#pragma once

// The native terminal surface's worker thread and the creation of a surface around a device.

#include <memory>
#include <optional>
#include <string>

#include "base/expected.h"
#include "native_pane/native_switches.h"
#include "native_pane/surface_device.h"
#include "native_pane/surface_signal.h"

namespace velbrin::native_pane {

// The worker's body: initialisation, passes until the signal closes (through `passes`, which an
// owner's thread may run too), teardown, final status.
WorkerOutcome run_native_surface_worker(NativeSurfaceSignal& signal, StatusCell& status,
                                        NativeSurfaceDevice& device, std::optional<NativeFailpoint> failpoint,
                                        SurfaceContent content, SurfacePasses& passes);

// Starts the worker (thread "velbrin-native-pane-probe") on `device`; `failpoint_setting` is the
// failure injection variable's value. Fails, with no thread started, on an invalid setting.
expected<std::shared_ptr<NativeTerminalSurface>, std::string> create_native_terminal_surface(
    std::unique_ptr<NativeSurfaceDevice> device, SurfaceContent content, const EnvValue& failpoint_setting);

}  // namespace velbrin::native_pane
