#pragma once

// The last check before a local file goes to the desktop, also after the user said "Open
// anyway": programs are never started from a click. A desktop runs an executable file, and
// through its file associations also launchers, installers and scripts of other systems, so
// those are refused whatever their permissions.

#include <filesystem>

namespace velbrin::desktop {

// A folder, or a regular file (links followed) without any execute permission whose extension
// is not one of a program, launcher, installer or shell script.
bool desktop_may_open(const std::filesystem::path& path);

}  // namespace velbrin::desktop
