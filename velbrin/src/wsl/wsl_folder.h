#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "os/command_runner.h"
#include "remote_browse/remote_browse_error.h"

namespace velbrin::wsl {

// The sub-folders of `path` inside the distribution, by name in ascending byte order, listed by
// running ls through wsl.exe without a shell; "~" and "~/x" are below the distribution user's home.
expected<std::vector<std::string>, remote_browse::RemoteBrowseError> list_wsl_folder(
    std::string_view distribution, std::string_view path, os::CommandRunner& runner);

}  // namespace velbrin::wsl
