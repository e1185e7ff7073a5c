#pragma once

// The desktop of the X server named by DISPLAY: captures through the core protocol, synthetic
// input through the XTest extension. Characters missing from the keyboard map are typed through
// a spare key code mapped for the moment of the key press.

#include <memory>

#include "computer_use/desktop.h"

namespace velbrin::computer_use {

// A desktop whose operations fail with the reason when the display cannot be opened.
std::unique_ptr<DesktopOperations> open_x11_desktop();

}  // namespace velbrin::computer_use
