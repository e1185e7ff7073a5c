/*
 * Provides a surface that can be created and driven where there is no screen. The device answers
 * its status calls with a default-constructed status and keeps no state, so what it is told has no
 * effect on later answers. running_surface hands such a device to the real factory, which gives
 * tests the same surface type the program uses.
 */
#pragma once

// A native surface device that performs every call at once and shows nothing: a surface whose
// worker really runs, for tests without a display.

#include <memory>

#include "native_pane/surface_device.h"
#include "native_pane/surface_worker.h"

namespace velbrin::native_surface {

class IdleNativeDevice final : public native_pane::NativeSurfaceDevice {
 public:
  native_pane::DeviceStatus init(native_pane::SurfaceContent) override { return {}; }
  // The size is fixed, so it stays 800 by 600 even after resize_buffers asks for another.
  expected<native_pane::ClientSize, std::string> client_size() override {
    return native_pane::ClientSize{800, 600};
  }
  native_pane::DeviceStatus set_shown(bool) override { return {}; }
  native_pane::DeviceStatus set_offset(std::uint32_t, std::uint32_t) override { return {}; }
  native_pane::DeviceStatus commit() override { return {}; }
  native_pane::DeviceStatus wait_commit() override { return {}; }
  native_pane::DeviceStatus resize_buffers(std::uint32_t, std::uint32_t) override { return {}; }
  native_pane::DeviceStatus draw(const native_pane::NativeSurfaceFrame&, std::uint32_t,
                                 std::uint32_t) override {
    return {};
  }
  native_pane::DeviceStatus paint_diagnostic() override { return {}; }
  native_pane::DeviceStatus present() override { return {}; }
  void release() override {}
};

// Returns null when the surface could not be created, so a caller checks the pointer before use.
inline std::shared_ptr<native_pane::NativeTerminalSurface> running_surface() {
  auto made = native_pane::create_native_terminal_surface(
      std::make_unique<IdleNativeDevice>(), native_pane::SurfaceContent::Terminal, std::nullopt);
  return made ? *made : nullptr;
}

}  // namespace velbrin::native_surface
