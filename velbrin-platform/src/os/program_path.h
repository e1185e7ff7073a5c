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

// The same for a child that enters the open folder `folder_fd` before it starts the program: a
// relative path is checked inside that folder and handed back relative.
IoResult<std::filesystem::path> resolve_program_in_folder(std::string_view program,
                                                          std::string_view search_path, int folder_fd);

}  // namespace velbrin::os
