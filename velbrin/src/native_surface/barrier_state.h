#pragma once

// What an overlay barrier holds while the native terminal surface hides: the surface (with the
// identity of the hide) or the frame worker whose hide is awaited, the overlay and its deadline.

#include <chrono>
#include <cstdint>
#include <memory>
#include <variant>

#include "runtime/input_claim.h"

namespace velbrin::native_pane {
class NativeTerminalSurface;
}
namespace velbrin::native_frame {
class NativeFrameWorker;
}

namespace velbrin::native_surface {

using Clock = std::chrono::steady_clock;

// A hide on the surface itself, named by what releasing its frame returned.
struct SurfaceHide {
  std::shared_ptr<native_pane::NativeTerminalSurface> surface;
  std::uint64_t frame_generation = 0;
  std::uint64_t claim_sequence = 0;
};
struct FrameWorkerHide {
  std::shared_ptr<native_frame::NativeFrameWorker> worker;
};
using HideBarrierTarget = std::variant<SurfaceHide, FrameWorkerHide>;

struct OverlayBarrier {
  runtime::FocusTarget target;
  runtime::WindowId window;    // where the overlay was requested
  std::uint64_t sequence = 0;  // the key of the overlay's input claim
  HideBarrierTarget hide;
  Clock::time_point deadline;
};

}  // namespace velbrin::native_surface
