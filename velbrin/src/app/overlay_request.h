#pragma once

// How a handler asks for an overlay: the request goes through the native surface's barrier, so
// that the overlay opens only once no surface covers its window.

#include <functional>

#include "app/task.h"
#include "app_runtime/input_claim.h"

namespace velbrin::app {
class UpdateScope;
}  // namespace velbrin::app

namespace velbrin::handlers {

using OverlayRequest = std::function<app::Task(const app::FocusTarget&)>;

}  // namespace velbrin::handlers

namespace velbrin::app {

// A request in the target's window. The composition root builds it, since opening an overlay
// reaches whichever feature owns it.
handlers::OverlayRequest overlay_request(UpdateScope& scope);

}  // namespace velbrin::app
