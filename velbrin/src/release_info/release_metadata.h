#pragma once

// What the user reviews of an offered release: the self-update client fills it from the channel's
// manifest, and a restart for the update carries it until the sessions have stopped.

#include <optional>
#include <string>

namespace velbrin::release_info {

// Versions compare byte for byte.
struct ReleaseMetadata {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> published;
  friend bool operator==(const ReleaseMetadata&, const ReleaseMetadata&) = default;
};

}  // namespace velbrin::release_info
