#pragma once

#include <filesystem>

namespace velbrin::panes {

// Where files brought here from other machines are staged: the per-user data folder, else a
// folder of the system's temporary folder.
std::filesystem::path user_staging_folder();

}  // namespace velbrin::panes
