#pragma once

// How a handler asks for an overlay: the request goes through the native surface's barrier, so
// that the overlay opens only once no surface covers its window.

#include <functional>

#include "app/input_claim.h"
#include "app/task.h"

namespace velbrin::handlers {

using OverlayRequest = std::function<app::Task(const app::FocusTarget&)>;

}  // namespace velbrin::handlers
