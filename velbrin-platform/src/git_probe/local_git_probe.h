#pragma once

// The git facts of a local folder, with git run through the command runner.

#include <optional>
#include <string>

#include "helper_wire/wire_records.h"
#include "os/command_runner.h"

namespace velbrin::git_probe {

std::optional<helper_wire::GitInfoWire> probe_git_repo(const std::string& folder, os::CommandRunner& runner);
std::optional<helper_wire::GitInfoWire> probe_git_repo(const std::string& folder);

}  // namespace velbrin::git_probe
