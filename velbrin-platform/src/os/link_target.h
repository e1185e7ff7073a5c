#pragma once

// Settings and store files kept elsewhere and linked in (dotfiles): a save must update the linked
// file and keep the link, not replace the link with a file of its own.

#include <filesystem>

namespace velbrin::os {

// The file a save to `target` replaces: `target` itself, or, when it is a symbolic link, the
// path its chain of links leads to (which need not exist yet). A chain that loops or is too long
// to follow gives `target` itself.
std::filesystem::path write_destination(const std::filesystem::path& target);

}  // namespace velbrin::os
