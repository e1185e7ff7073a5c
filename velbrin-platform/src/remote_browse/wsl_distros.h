#pragma once

#include <string>
#include <vector>

#include "os/command_runner.h"

namespace velbrin::remote_browse {

// The installed WSL distributions from "wsl.exe -l -q" (UTF-16 little-endian output); empty on
// any failure.
std::vector<std::string> list_wsl_distros(os::CommandRunner& runner);

// The names in that output.
std::vector<std::string> wsl_distros_from_output(std::string_view utf16le);

}  // namespace velbrin::remote_browse
