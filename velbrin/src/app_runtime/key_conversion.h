#pragma once

// The runtime's key press in the toolkit-free key model that shortcuts and the terminal's key
// encoders read.

#include "app_runtime/runtime_event.h"
#include "input/key_event.h"

namespace velbrin::app {

input::KeyPress to_input_key(const KeyPressed& press);

}  // namespace velbrin::app
