#include "app_qt/toolkit_hooks.h"

#include "gpu/toolkit_hooks.h"
#include "native_frame/frame_worker.h"

namespace velbrin::app_qt {

void portable_fallback_hook(std::uint64_t key, std::uint64_t value, std::uint64_t generation) {
  // The report kind travels in `value`, the portable frame's serial in `generation`.
  native_frame::report_portable_frame(key, static_cast<std::uint8_t>(value), generation);
}

void register_toolkit_hooks() { gpu::portable_fallback_slot().fill(&portable_fallback_hook); }

}  // namespace velbrin::app_qt
