#pragma once

// Re-wrapping a screen that other threads draw and read. A wide grid with a full history takes
// long to re-wrap, so the work is done on a copy with the screen's lock given up: the lock is
// held only to copy the screen (its history a slice at a time) and to put the result in place.

#include <cstdint>
#include <functional>
#include <optional>

#include "vt/reflow.h"
#include "vt/shared_screen.h"

namespace velbrin::vt {

// resize_screen_keeping_view on a shared screen; none (and nothing done) when it already has
// this size. A change to the screen while its lock was given up (output, a reset) is not lost:
// the re-wrap starts again from the changed screen, and after a few such starts it is done with
// the lock held throughout. `unlocked` runs on this thread each time the lock has been given up.
std::optional<HistoryView> reflow_shared_screen(LockedScreen& shared, std::uint16_t cols, std::uint16_t rows,
                                                HistoryView view = {},
                                                const std::function<void()>& unlocked = {});

}  // namespace velbrin::vt
