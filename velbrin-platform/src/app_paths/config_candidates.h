#pragma once

// Where start-up looks for a configuration file (profiles.toml, projects.toml, providers.toml),
// in order of preference. Only paths are built; nothing is checked or read.

#include <filesystem>
#include <string_view>
#include <vector>

#include "app_paths/app_paths.h"

namespace velbrin {

// The file in the configuration folder, when that folder is known. The working folder is never
// a candidate: a program started inside an untrusted checkout must not take launch profiles,
// projects or providers from it.
std::vector<std::filesystem::path> config_file_candidates(const AppPaths& paths, std::string_view name);

// The same for the process's own folders.
std::vector<std::filesystem::path> config_file_candidates(std::string_view name);

}  // namespace velbrin
