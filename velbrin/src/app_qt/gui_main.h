#pragma once

// The GUI start-up: the toolkit, the runtime, the initial state and the first window.

#include <string>

#include "base/expected.h"

namespace velbrin::app_qt {

// Runs the GUI until the application exits; the error is the toolkit's, already reported as
// "[velbrin] Qt error: ..." on standard error.
expected<void, std::string> run_gui(int& argc, char** argv);

}  // namespace velbrin::app_qt
