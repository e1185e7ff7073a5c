#pragma once

// The self-update records: the release offered to the user and the verified download kept for
// installation.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velbrin::app {

// The reviewed release; versions compare byte for byte.
struct UpdateInfo {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> published;
  friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// The channel's record of one release, compared again before installing.
struct ReleaseRecord {
  std::string version;
  std::string url;
  std::string sha256;
  std::string signature;
  std::uint64_t size = 0;
  friend bool operator==(const ReleaseRecord&, const ReleaseRecord&) = default;
};

struct PreparedUpdate {
  UpdateInfo info;
  ReleaseRecord release;
  std::filesystem::path package;  // the verified download in the cache's updates folder
  friend bool operator==(const PreparedUpdate&, const PreparedUpdate&) = default;
};

}  // namespace velbrin::app
