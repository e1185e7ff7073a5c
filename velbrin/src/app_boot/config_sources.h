#pragma once

// Launch profiles and model providers at boot: the first candidate file that gives an entry.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launch_profiles/launch_profile.h"
#include "providers/provider_file.h"

namespace velbrin::app_boot {

// Reports the file that gave profiles (and its warning count), or that none did; without one
// the record is what the last parsed candidate left.
launch_profiles::LaunchProfiles load_boot_profiles(const std::vector<std::filesystem::path>& candidates);

struct BootProviders {
  providers::ProviderFile file;
  // Why none loaded, for the status bar: what is wrong with the first candidate that is not TOML
  // that can be read, and where; none when one loaded or none was there.
  std::optional<std::string> problem;
};

// The same for providers.toml, without a warning line; a candidate that is not TOML that can be
// read is named with what is wrong and where.
BootProviders load_boot_providers(const std::vector<std::filesystem::path>& candidates);

}  // namespace velbrin::app_boot
