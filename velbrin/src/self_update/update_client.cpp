/*
 * Carries out the blocking work of an update: finding a newer release, downloading it, confirming
 * it and installing it. Each call builds its address, key and running version from the settings,
 * and the operations before installation fetch the manifest again, so no answer is reused between
 * them. What passes from preparing to installing is a PreparedUpdate, whose open descriptor keeps
 * the nameless cache file alive. Failures travel up as text, and the callers put the step that
 * failed in front.
 */
#include "self_update/update_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <new>

#include "http_fetch/http_fetch.h"
#include "manager_storage/service_helpers.h"
#include "manager_storage/text_hash.h"
#include "os/file_write.h"
#include "relay/url_parse.h"
#include "self_update/mapped_file.h"
#include "self_update/minisign.h"
#include "self_update/prepared_file.h"
#include "self_update/program_install.h"
#include "self_update/release_manifest.h"
#include "self_update/semver.h"

namespace velbrin::self_update {
namespace {

constexpr std::string_view kChannelMarker = "{{channel}}";

// Text made of blanks alone gives an empty view. For "  ab" and a newline, start is 2 and the last
// kept character is at 3, so the length is 3 - 2 + 1 = 2. The view points into the caller's text
// and must not outlive it.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const std::size_t start = text.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlank) - start + 1);
}

// What the check reads from the build settings: the channel's address, the key and the version.
struct Updater {
  std::string manifest_url;
  MinisignKey key;
  SemVer running;
};

// Validates all the build settings before a request is made. Missing text has its own message, as
// it means a build without updates, while a present but malformed address, version or key is
// reported as what it is.
UpdateResult<Updater> build_updater(const ClientSettings& settings, bool beta) {
  const std::string_view endpoint = trimmed(settings.endpoint_template);
  const std::string_view key_text = trimmed(settings.public_key);
  if (endpoint.empty() || key_text.empty()) return fail(std::string(kUnavailableInBuild));
  Updater updater;
  updater.manifest_url = substitute_channel(endpoint, beta ? "beta" : "stable");
  // The address is parsed after the channel has been filled in, so the check and its error message
  // concern the address really requested.
  const auto address = relay::url::parse_absolute_url(updater.manifest_url);
  if (!address || (address->scheme != "https" && address->scheme != "http") || !address->host ||
      address->host->empty())
    return fail("Invalid update endpoint: " + updater.manifest_url +
                " is not an absolute http or https address");
  auto running = parse_semver(settings.running_version);
  if (!running) return fail("Invalid application version: " + running.error());
  updater.running = std::move(*running);
  auto key = parse_minisign_key(key_text);
  if (!key) return fail("Update check failed: " + key.error());
  updater.key = *key;
  return updater;
}

// Settings without a transport use the real HTTP client; a given one replaces it for manifest and
// installer alike.
http_fetch::HttpTransport transport_of(const ClientSettings& settings) {
  return settings.transport ? settings.transport : http_fetch::HttpTransport(&http_fetch::http_fetch);
}

// Returns the whole body in memory, so it suits the small manifest; the installer goes through a
// sink in download instead.
UpdateResult<std::string> fetch(const ClientSettings& settings, const std::string& url,
                                std::chrono::seconds timeout, std::uint64_t limit) {
  http_fetch::HttpRequest request;
  request.url = url;
  request.timeout = timeout;
  request.body_limit = static_cast<std::size_t>(limit);
  auto response = transport_of(settings)(request);
  if (!response) return fail(response.error().message);
  // A completed exchange can still carry an error status, whose body must not be read as a
  // manifest.
  if (!http_fetch::is_success_status(response->status))
    return fail("the release server answered " + http_fetch::http_status_text(response->status));
  return std::move(response->body);
}

// The client's own check: one manifest request, a newer version or none.
UpdateResult<std::optional<AvailableUpdate>> run_check(const ClientSettings& settings,
                                                       const Updater& updater) {
  auto body = fetch(settings, updater.manifest_url, kManifestTimeout, kManifestLimit);
  if (!body) return fail(body.error());
  auto update = read_release_manifest(*body, kPlatformKey);
  if (!update) return fail(update.error());
  // The version is parsed for the comparison only. The text as written stays in the update, and
  // later steps compare that text.
  auto version = parse_semver(update->version);
  if (!version)
    return fail(
        fmt::format("the manifest's version \"{}\" is invalid: {}", update->version, version.error()));
  // An equal or older release is an ordinary empty answer, not a failure. With 1.2.3 running,
  // 1.2.3 and 1.2.3-beta.1 give none, while 1.2.4 is offered.
  if (compare_semver(*version, updater.running) <= 0) return std::optional<AvailableUpdate>();
  // Holds for the manifest step; prepare_update puts the longer download timeout in its place.
  update->timeout = kManifestTimeout;
  return std::optional<AvailableUpdate>(std::move(*update));
}

std::filesystem::path updates_folder(const ClientSettings& settings) {
  if (settings.cache_dir) return *settings.cache_dir / "updates";
  std::error_code ignored;
  return std::filesystem::temp_directory_path(ignored) / "updates";
}

UpdateResult<os::UniqueFd> create_cache_file(const ClientSettings& settings) {
  const std::filesystem::path folder = updates_folder(settings);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The error code is tested rather than the return value, because create_directories also returns
  // false when the folder already exists.
  if (error) return fail("Failed to create update cache: " + error.message());
  auto file = create_unnamed_file(folder);
  if (!file) return fail("Failed to create prepared update: " + file.error().message);
  return std::move(*file);
}

// The size, digest and signature, read from the cached file.
UpdateResult<void> verify_download(int fd, std::uint64_t received, const MinisignKey& key,
                                   const AvailableUpdate& update) {
  if (update.size && received != *update.size)
    return fail(fmt::format("the download has {} bytes, the release has {}", received, *update.size));
  auto mapped = MappedFile::map(fd, received);
  if (!mapped) return fail("the download cannot be read back: " + mapped.error().message);
  if (update.sha256 && manager::sha256_hex(mapped->bytes()) != *update.sha256)
    return fail(std::string("the download's SHA-256 digest differs from the release's"));
  if (auto verified = verify_minisign(key, update.signature, mapped->bytes()); !verified)
    return fail(verified.error());
  return {};
}

// The installer, written into an unnamed file of the cache as it arrives (so memory stays the
// same whatever the server sends) and verified there before anyone sees it. Returning a failure
// closes the descriptor, which removes the file.
UpdateResult<std::shared_ptr<PreparedUpdateFile>> download(const ClientSettings& settings,
                                                           const MinisignKey& key,
                                                           const AvailableUpdate& update) {
  const std::string failed = "Failed to download update " + update.version + ": ";
  // The manifest is not signed: its size narrows our own bound, never widens it.
  if (update.size && *update.size > settings.download_limit)
    return fail(failed + fmt::format("the release has {} bytes, more than the {} an update may have",
                                     *update.size, settings.download_limit));
  auto file = create_cache_file(settings);
  if (!file) return fail(file.error());
  const int fd = file->get();
  // The sink can only answer true or false, so the reason for a failed write is kept here.
  std::optional<std::string> cache_error;
  std::uint64_t received = 0;
  http_fetch::HttpRequest request;
  request.url = update.url;
  request.timeout = update.timeout;
  request.body_limit = static_cast<std::size_t>(update.size.value_or(settings.download_limit));
  // Works on the local descriptor, counter and error by reference, so it is valid only during this
  // call.
  request.body_sink = [&](std::string_view piece) {
    if (auto written = os::write_all_file(fd, piece); !written) {
      cache_error = "Failed to cache prepared update: " + written.error().message;
      return false;
    }
    // Counted after the write succeeded, so the number matches the bytes in the file.
    received += piece.size();
    return true;
  };
  auto response = transport_of(settings)(request);
  // Comes before the response, since a sink that stops the transfer may also make the request
  // fail, and the cache error is the real cause.
  if (cache_error) return fail(*cache_error);
  if (!response) return fail(failed + response.error().message);
  if (!http_fetch::is_success_status(response->status))
    return fail(failed + "the release server answered " + http_fetch::http_status_text(response->status));
  // Makes delayed write errors, such as a full disk, show up now instead of after the download has
  // been declared ready.
  if (::fdatasync(fd) != 0)
    return fail("Failed to flush prepared update: " + io_error_from_errno(errno).message);
  if (auto verified = verify_download(fd, received, key, update); !verified)
    return fail(failed + verified.error());
  // Writing left the file offset at the end; the prepared file is handed over at its start.
  if (::lseek(fd, 0, SEEK_SET) != 0) return fail(manager::rewind_error_text(io_error_from_errno(errno)));
  auto prepared = std::make_shared<PreparedUpdateFile>();
  prepared->file = std::move(*file);
  prepared->size = received;
  return prepared;
}

}  // namespace

bool online_updates_available(std::string_view endpoint_template, std::string_view public_key) {
  return !trimmed(endpoint_template).empty() && !trimmed(public_key).empty();
}

std::string substitute_channel(std::string_view endpoint_template, std::string_view channel) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = endpoint_template.find(kChannelMarker, start);
    // With no further marker, found is npos and the length is cut to the rest of the template. For
    // "a/{{channel}}/b" and "beta", found is 2, "a/" and "beta" are added, start becomes 13, and
    // the next round adds "/b".
    out.append(endpoint_template.substr(start, found - start));
    if (found == std::string_view::npos) return out;
    out.append(channel);
    // The search goes on in the template, not in the output, so an inserted name is never searched
    // for markers.
    start = found + kChannelMarker.size();
  }
}

UpdateResult<std::optional<AvailableUpdate>> check_for_update(const ClientSettings& settings, bool beta) {
  auto updater = build_updater(settings, beta);
  if (!updater) return fail(updater.error());
  auto result = run_check(settings, *updater);
  // The prefix belongs to the request and manifest errors; those of build_updater are already full
  // sentences.
  if (!result) return fail("Update check failed: " + result.error());
  return result;
}

release_info::ReleaseMetadata format_release_metadata(const AvailableUpdate& update) {
  release_info::ReleaseMetadata info{update.version, update.notes, std::nullopt};
  // Without a date in the manifest, published stays empty.
  if (update.date) info.published = format_release_date(*update.date);
  return info;
}

// Guards against the channel moving on between the user's choice and the next step. The version
// must match as text, not merely compare equal, and a release that is no longer newer than the
// running program counts as gone.
UpdateResult<AvailableUpdate> recheck_update(const ClientSettings& settings, bool beta,
                                             const std::string& expected_version) {
  auto found = check_for_update(settings, beta);
  if (!found) return fail(found.error());
  if (!*found) return fail(std::string("The selected update is no longer available."));
  if ((*found)->version != expected_version)
    return fail("The available release changed from " + expected_version + " to " + (*found)->version +
                "; check again before installing.");
  return std::move(**found);
}

UpdateResult<PreparedUpdate> prepare_update(const ClientSettings& settings, bool beta,
                                            const std::string& expected_version) {
  auto update = recheck_update(settings, beta, expected_version);
  if (!update) return fail(update.error());
  // recheck_update returns the release alone, so the settings are read once more for the key that
  // verifies the download.
  auto updater = build_updater(settings, beta);
  if (!updater) return fail(updater.error());
  update->timeout = kDownloadTimeout;
  auto file = download(settings, updater->key, *update);
  if (!file) return fail(file.error());
  // Must be made before the update is moved into the result on the next line.
  release_info::ReleaseMetadata info = format_release_metadata(*update);
  return PreparedUpdate{std::move(*update), std::move(info), std::move(*file)};
}

UpdateResult<PreparedUpdate> confirm_prepared_update(const ClientSettings& settings, bool beta,
                                                     PreparedUpdate prepared) {
  auto fresh = recheck_update(settings, beta, prepared.info.version);
  if (!fresh) return fail(fresh.error());
  // The version already matched in recheck_update; this catches a release published again under
  // the same version with other details. On success the prepared update is returned with the file
  // it came with.
  if (!same_release(*fresh, prepared.update))
    return fail("Update " + prepared.info.version +
                " changed after it was downloaded; check again before installing.");
  return prepared;
}

UpdateResult<std::string> read_prepared_update(const PreparedUpdate& prepared) {
  if (!prepared.file) return fail(std::string("The prepared update cache was truncated."));
  PreparedUpdateFile& cache = *prepared.file;
  std::string bytes;
  {
    // Copies of the prepared update share one descriptor and so one file offset. The lock keeps
    // rewinding and reading together; otherwise two readers would each get part of the file.
    std::lock_guard lock(cache.lock);
    if (cache.poisoned) return fail(std::string("The prepared update cache lock was poisoned."));
    if (::lseek(cache.file.get(), 0, SEEK_SET) != 0)
      return fail(manager::rewind_error_text(io_error_from_errno(errno)));
    try {
      // One byte more than was written shows a file that grew.
      bytes.resize(static_cast<std::size_t>(cache.size) + 1);
    } catch (const std::bad_alloc&) {
      // Once memory has run out here, later reads of this cache file are refused by the test
      // above.
      cache.poisoned = true;
      return fail(std::string("Failed to read prepared update: out of memory"));
    }
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got = ::read(cache.file.get(), bytes.data() + filled, bytes.size() - filled);
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return fail("Failed to read prepared update: " + io_error_from_errno(errno).message);
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
  }
  // For a size of 100 the buffer holds 101 bytes. A file cut to 60 gives 60 and a grown one gives
  // 101, so both differ from 100 and are refused with the same message.
  if (bytes.size() != prepared.file->size)
    return fail(std::string("The prepared update cache was truncated."));
  return bytes;
}

UpdateResult<void> install_prepared_update(const ClientSettings& settings, PreparedUpdate prepared) {
  const std::string version = prepared.info.version;
  // The whole installer is in memory before the program is touched, so a failed read leaves the
  // installed program as it was.
  auto bytes = read_prepared_update(prepared);
  if (!bytes) return fail(bytes.error());
  if (auto replaced = replace_program(settings.program, *bytes); !replaced)
    return fail("Failed to install update " + version + ": " + replaced.error());
  // The new program is already in place when this runs, so an error here concerns starting it, not
  // replacing it.
  if (auto started = start_detached(settings.program, {}); !started)
    return fail("Failed to install update " + version + ": " + started.error());
  return {};
}

}  // namespace velbrin::self_update
