#pragma once

// The git facts of one folder, gathered by running git up to four times, one after another.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "helper_wire/wire_records.h"

namespace velbrin::git_info {

// Runs "git" with these arguments; the standard output (ill-formed UTF-8 replaced) when git
// started and exited with 0, otherwise none.
using RunGit = std::function<std::optional<std::string>(const std::vector<std::string>& args)>;

// None when git cannot run or the folder is not inside a work tree.
std::optional<helper_wire::GitInfoWire> probe_git_repo(const std::string& folder, const RunGit& run_git);

}  // namespace velbrin::git_info
