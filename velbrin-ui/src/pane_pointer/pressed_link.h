#pragma once

// The file-system check of a link under a left press, made without the screen's lock.

#include <optional>

#include "pane_pointer/pointer_records.h"

namespace velbrin::pane_pointer {

// A local path naming an existing directory; a symbolic link or a failing query is not one.
bool names_directory(const pathlink::LinkTarget& target);

// The first candidate that is a directory becomes the target (no longer directory-only); a
// directory-only link without one survives only when its own target is a directory.
std::optional<TerminalLink> check_pressed_link(TerminalLink link);

}  // namespace velbrin::pane_pointer
