#pragma once

// A runtime event as one line of text for traces: its kind and the fields that tell it apart.

#include <string>

#include "app/runtime_event.h"

namespace velbrin::app {

std::string runtime_event_text(const RuntimeEvent& event);

}  // namespace velbrin::app
