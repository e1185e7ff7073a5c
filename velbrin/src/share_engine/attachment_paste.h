#pragma once

// How a stored attachment reaches the shared terminal: its mention " @<path> " as a paste,
// bracketed when the child asked for it, with every end-of-paste marker removed first.

#include <atomic>
#include <string>
#include <string_view>

#include "base/io_error.h"
#include "pty_input/session_writer.h"
#include "session/terminal.h"

namespace velbrin::share_engine {

// The bytes the terminal's paste encoding makes of `text`.
std::string attachment_paste_bytes(const session::Terminal& terminal, std::string_view text);

// Writes the reference's mention into the shared session in one write and, once it is written,
// clears the session's bell flag as the host does after joiner input.
IoResult<void> paste_attachment_reference(const session::Terminal& terminal, session::SessionWriter& writer,
                                          std::atomic<bool>& bell, const std::string& reference);

}  // namespace velbrin::share_engine
