#pragma once

// The text that names one live session of this program run: the process id, the session's
// creation time in nanoseconds since the Unix epoch and its screen's render identity. A slot
// reused by a new session gets a new token.

#include <string>

#include "pane_table/pane_table.h"

namespace velbrin::pane_table {

std::string session_token(const PaneSession& session);

}  // namespace velbrin::pane_table
