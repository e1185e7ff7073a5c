#pragma once

// The records of the self-update client: the release a channel offers, what the user is shown of
// it, and the verified download kept for installation in an unnamed private file.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "os/unique_fd.h"
#include "release_info/release_metadata.h"
#include "self_update/release_date.h"

namespace velbrin::self_update {

// The newer release of a channel's manifest, for this system's platform entry.
struct AvailableUpdate {
  std::string version;
  std::optional<std::string> notes;
  std::optional<ReleaseDate> date;
  std::string url;
  std::string signature;
  std::string format;
  // When the manifest gives them, the download must have exactly this size and SHA-256 digest.
  std::optional<std::uint64_t> size;
  std::optional<std::string> sha256;
  std::chrono::seconds timeout{30};
  friend bool operator==(const AvailableUpdate&, const AvailableUpdate&) = default;
};

// Whether two offers describe the same release (the time-out is the client's, not the release's).
bool same_release(const AvailableUpdate& a, const AvailableUpdate& b);

// The verified installer in its unnamed file, shared by every copy of a prepared update; the
// file is gone when the last copy is released. The mutex guards the file's position.
struct PreparedUpdateFile {
  std::mutex lock;
  os::UniqueFd file;
  std::uint64_t size = 0;
  // Set when a reader failed half-way, leaving the position undefined.
  bool poisoned = false;
};

struct PreparedUpdate {
  AvailableUpdate update;
  release_info::ReleaseMetadata info;
  std::shared_ptr<PreparedUpdateFile> file;
  friend bool operator==(const PreparedUpdate&, const PreparedUpdate&) = default;
};

}  // namespace velbrin::self_update
