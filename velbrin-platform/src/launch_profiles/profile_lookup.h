#pragma once

// Finding a loaded launch profile by id and noting when one was last started.

#include <cstdint>
#include <string_view>
#include <vector>

#include "launch_profiles/launch_profile.h"
#include "stores/mru_store.h"

namespace velbrin::launch_profiles {

// The first profile whose id has exactly these bytes; none otherwise.
const LaunchProfile* find_launch_profile(const std::vector<LaunchProfile>& profiles, std::string_view id);

// Sets mru[id] to `at_ms` (milliseconds since 1970) when `id` is non-empty and a loaded profile
// has it; otherwise changes nothing.
void record_profile_use(const std::vector<LaunchProfile>& profiles, stores::MruMap& mru, std::string_view id,
                        std::int64_t at_ms);

}  // namespace velbrin::launch_profiles
