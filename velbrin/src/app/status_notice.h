#pragma once

// The short text at the end of the status bar, with the instant it was set.

#include <string>

#include "app/app_state.h"

namespace velbrin::handlers {

void show_status_notice(app::App& app, std::string text);

}  // namespace velbrin::handlers
