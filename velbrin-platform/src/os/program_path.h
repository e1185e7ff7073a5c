#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::os {

// Used when the child's environment has no PATH at all.
inline constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// Finds the executable file a program name refers to. A name with a "/" is taken as a path
// (relative ones against `working_folder` when given, as the child will see them); a bare
// name is looked up in each folder of `search_path` in order. Empty PATH entries are
// skipped rather than meaning the current folder, so a program is never picked up from
// whatever folder the user happens to be in.
IoResult<std::filesystem::path> resolve_program(std::string_view program, std::string_view search_path,
                                                const std::optional<std::string>& working_folder);

}  // namespace velbrin::os
