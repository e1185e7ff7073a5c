#pragma once

// Hands an address to the desktop's own opener, xdg-open on PATH, with an argument vector.

#include <chrono>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::os {

// Whether the opener took `address`: its exit status once it ends, or taken when it is still
// running after `patience` (it waits on the application it started, which keeps running). Its
// output goes nowhere; its exit is collected either way.
IoResult<void> open_with_desktop(std::string_view address, std::chrono::milliseconds patience);

}  // namespace velbrin::os
