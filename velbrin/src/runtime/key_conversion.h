#pragma once

// The runtime's key press in the toolkit-free key model that shortcuts and the terminal's key
// encoders read.

#include "input/key_event.h"
#include "runtime/runtime_event.h"

namespace velbrin::runtime {

input::KeyPress to_input_key(const KeyPressed& press);

}  // namespace velbrin::runtime
