#pragma once

// How a stored attachment's path reaches the shared terminal: as a paste, bracketed when the
// child asked for it, with every end-of-paste marker removed from the path first.

#include <atomic>
#include <string>
#include <string_view>

#include "session/session_writer.h"
#include "session/terminal.h"

namespace velbrin::live_share {

// The bytes the terminal's paste encoding makes of `path`.
std::string attachment_paste_bytes(const session::Terminal& terminal, std::string_view path);

// Writes the path into the shared session and clears its bell flag, as the host does after
// joiner input.
void paste_attachment_path(const session::Terminal& terminal, session::SessionWriter& writer,
                           std::atomic<bool>& bell, std::string_view path);

}  // namespace velbrin::live_share
