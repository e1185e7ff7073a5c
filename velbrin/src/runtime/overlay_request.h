#pragma once

// How a handler asks for an overlay: the request goes through the native surface's barrier, so
// that the overlay opens only once no surface covers its window. The composition root builds
// it (app/update_scope.h), since opening an overlay reaches whichever feature owns it.

#include <functional>

#include "runtime/input_claim.h"
#include "runtime/task.h"

namespace velbrin::runtime {

using OverlayRequest = std::function<Task(const FocusTarget&)>;

}  // namespace velbrin::runtime
