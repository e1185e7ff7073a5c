#pragma once

// The tasks that run the hide and Visible waits on the blocking pool and answer with a message.

#include <chrono>
#include <cstdint>
#include <memory>

#include "app_runtime/ids.h"
#include "app_runtime/task.h"
#include "native_surface/barrier_jobs.h"

namespace velbrin::native_surface {

// Answers `NativeSurfaceHideFinished` for the overlay sequence after at most `slice`.
app::Task hide_wait_task(HideBarrierTarget target, std::uint64_t sequence, std::chrono::nanoseconds slice);

// Answers `NativeSurfaceVisibleFinished` for the window and generation.
app::Task visible_wait_task(std::shared_ptr<native_pane::NativeTerminalSurface> surface, app::WindowId window,
                            std::uint64_t generation);

}  // namespace velbrin::native_surface
