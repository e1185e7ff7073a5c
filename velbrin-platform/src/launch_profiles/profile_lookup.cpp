/*
 * Finds a profile by a linear scan and stamps its last use through that same lookup, so an id no
 * profile has never enters the map.
 */
#include "launch_profiles/profile_lookup.h"

#include <algorithm>

namespace velbrin::launch_profiles {

const LaunchProfile* find_launch_profile(const std::vector<LaunchProfile>& profiles, std::string_view id) {
  auto found =
      std::find_if(profiles.begin(), profiles.end(), [&](const LaunchProfile& p) { return p.id == id; });
  // Points into the caller's vector: reloading the profiles leaves it dangling.
  return found == profiles.end() ? nullptr : &*found;
}

void record_profile_use(const std::vector<LaunchProfile>& profiles, stores::MruMap& mru, std::string_view id,
                        std::int64_t at_ms) {
  if (id.empty() || !find_launch_profile(profiles, id)) return;
  mru.insert_or_assign(std::string(id), at_ms);
}

}  // namespace velbrin::launch_profiles
