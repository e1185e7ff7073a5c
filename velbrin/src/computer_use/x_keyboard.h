#pragma once

// Key presses through XTEST for one connection: key symbols on the keyboard map, and characters
// the map lacks entered through a spare key code mapped for the moment.

#include <X11/X.h>

#include <string>

#include "base/expected.h"
#include "computer_use/x_session.h"

namespace velbrin::computer_use {

expected<void, std::string> send_key(const XSession& session, KeySym symbol, bool down);
// Press and release, with Shift held when the character sits on its key's shifted level.
expected<void, std::string> type_character(const XSession& session, char32_t character);

}  // namespace velbrin::computer_use
