#pragma once

// The files a terminal session's programs hold open: the one way to tell which of several
// programs of the same kind, started in the same folder, writes which file.

#include <filesystem>
#include <vector>

#include <sys/types.h>

namespace velbrin::os {

// The paths of the files open in the processes of the session `leader` leads (the program a
// terminal was started with and whatever it runs, unless it left the session), at most 4096;
// empty when the system does not say.
std::vector<std::filesystem::path> session_open_files(pid_t leader);

}  // namespace velbrin::os
