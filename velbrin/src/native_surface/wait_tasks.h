#pragma once

// The tasks that run the hide and Visible waits on the blocking pool and answer with a message.

#include <chrono>
#include <cstdint>
#include <memory>

#include "native_surface/barrier_jobs.h"
#include "runtime/ids.h"
#include "runtime/task.h"

namespace velbrin::native_surface {

// Answers `NativeSurfaceHideFinished` for the overlay sequence after at most `slice`.
runtime::Task hide_wait_task(HideBarrierTarget target, std::uint64_t sequence,
                             std::chrono::nanoseconds slice);

// Answers `NativeSurfaceVisibleFinished` for the window and generation.
runtime::Task visible_wait_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                runtime::WindowId window, std::uint64_t generation);

}  // namespace velbrin::native_surface
