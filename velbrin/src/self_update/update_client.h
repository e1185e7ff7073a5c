#pragma once

// The self-update client: reads the channel manifest, downloads and verifies the newer release
// into an unnamed file of the cache, checks again that the release did not change, and installs
// it. Every operation blocks and reads the manifest anew; each failure is one English sentence.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "http_fetch/http_types.h"
#include "self_update/update_records.h"

namespace velbrin::self_update {

template <class T>
using UpdateResult = expected<T, std::string>;

inline constexpr std::string_view kUnavailableInBuild =
    "Online updates are unavailable in this build (release endpoint or public key missing).";
inline constexpr std::chrono::seconds kManifestTimeout{30};
inline constexpr std::chrono::seconds kDownloadTimeout{600};
// The largest installer accepted, whatever the manifest says.
inline constexpr std::uint64_t kInstallerLimit = 1ull << 30;

struct ClientSettings {
  // The build settings, as built in (they are trimmed before use).
  std::string endpoint_template;
  std::string public_key;
  std::string running_version;
  // The cache folder holding the "updates" folder; none: the system's temporary folder.
  std::optional<std::filesystem::path> cache_dir;
  // The installed program that an update replaces and starts.
  std::filesystem::path program;
  http_fetch::HttpTransport transport;
  // Downloads stop here; the manifest's size may only narrow it.
  std::uint64_t download_limit = kInstallerLimit;
};

// Both build settings are present once trimmed.
bool online_updates_available(std::string_view endpoint_template, std::string_view public_key);

// Every "{{channel}}" of the template, left to right without overlap, becomes the channel name.
std::string substitute_channel(std::string_view endpoint_template, std::string_view channel);

// No update when the channel's release is not newer than the running version.
UpdateResult<std::optional<AvailableUpdate>> check_for_update(const ClientSettings& settings, bool beta);

release_info::ReleaseMetadata format_release_metadata(const AvailableUpdate& update);

// The channel's newer release, only while it still has the expected version.
UpdateResult<AvailableUpdate> recheck_update(const ClientSettings& settings, bool beta,
                                             const std::string& expected_version);

UpdateResult<PreparedUpdate> prepare_update(const ClientSettings& settings, bool beta,
                                            const std::string& expected_version);

// The same prepared update while the channel still offers the release it was made from.
UpdateResult<PreparedUpdate> confirm_prepared_update(const ClientSettings& settings, bool beta,
                                                     PreparedUpdate prepared);

// The installer bytes read back from the prepared file under its lock.
UpdateResult<std::string> read_prepared_update(const PreparedUpdate& prepared);

// Reads the installer back, puts it in place of the installed program and starts it; the caller
// then ends this process.
UpdateResult<void> install_prepared_update(const ClientSettings& settings, PreparedUpdate prepared);

}  // namespace velbrin::self_update
