#pragma once

// Launch profiles and model providers at boot: the first candidate file that gives an entry.

#include <filesystem>
#include <vector>

#include "launch_profiles/launch_profile.h"
#include "providers/provider_file.h"

namespace velbrin::app_boot {

// Reports the file that gave profiles (and its warning count), or that none did; without one
// the record is what the last parsed candidate left.
launch_profiles::LaunchProfiles load_boot_profiles(const std::vector<std::filesystem::path>& candidates);

// The same for providers.toml, without a warning line; a candidate that is not TOML that can be
// read is named with what is wrong and where.
providers::ProviderFile load_boot_providers(const std::vector<std::filesystem::path>& candidates);

}  // namespace velbrin::app_boot
