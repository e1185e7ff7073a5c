#pragma once

// Where start-up looks for a configuration file (profiles.toml, projects.toml, providers.toml),
// in order of preference. Only paths are built; nothing is checked or read.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app_paths/app_paths.h"

namespace velbrin {

// The file in the configuration folder (when known), then, outside an isolated session and
// when the working folder is known, the file in its "examples" folder.
std::vector<std::filesystem::path> config_file_candidates(
    const AppPaths& paths, const std::optional<std::filesystem::path>& working_folder, std::string_view name);

// The same for the process's folders and current working folder (not asked for when isolated).
std::vector<std::filesystem::path> config_file_candidates(std::string_view name);

}  // namespace velbrin
