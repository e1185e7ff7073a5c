/*
 * Copies one remote file into a fresh local folder over a helper connection. The steps run in a
 * fixed order: connect, handshake, stat, checks on name and size, then the download. Each step can
 * end the fetch with its own outcome, and the question to the user comes before any local folder
 * is made, so an unconfirmed fetch that asks leaves nothing on disk.
 */
#include "panes/remote_file_fetch.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <system_error>

#include "helper_proto/helper_client.h"
#include "panes/open_confirmation.h"
#include "panes/staging_folder.h"
#include "remote/helper_deploy.h"
#include "remote/probe_timeout.h"

namespace velbrin::panes {
namespace {

using namespace remote_fetch;

// Letters, digits, "-", "." and "_" stay; anything else becomes "_".
std::string folder_name_of(std::string_view destination) {
  std::string name(destination);
  for (char& c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_';
    if (!kept) c = '_';
  }
  // "." and ".." would name the folder above.
  if (name.find_first_not_of('.') == std::string::npos) name = "_" + name;
  return name;
}

expected<helper_proto::HelperConnection, helper_proto::HelperError> connect_to(
    const pathlink::RemotePath& remote, const attachments::ConnectHelper& connect) {
  // A connector passed by the caller replaces the default helper connection entirely.
  if (connect) return connect(remote.destination, remote.port);
  return remote::connect_remote_helper(remote.destination, remote.port, remote::helper_version_tag(),
                                       remote::remote_probe_timeout());
}

// A folder of this fetch alone: a copy never replaces another one, and nothing else can be
// waiting at its path.
expected<std::filesystem::path, std::string> new_fetch_folder(const std::filesystem::path& parent) {
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) return fail(fmt::format("staging dir: {}", error.message()));
  // mkdtemp writes the unique ending over the six X's in place, so the pattern must be a writable
  // string and holds the real path afterwards.
  std::string pattern = (parent / "fetch-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    return fail(fmt::format("staging dir: {}", std::error_code(errno, std::generic_category()).message()));
  return std::filesystem::path(pattern);
}

RemoteFetchOutcome fetch_with(helper_proto::HelperConnection& connection, const pathlink::RemotePath& remote,
                              bool confirmed, const std::filesystem::path& staging) {
  auto stat = helper_proto::helper_stat(connection, remote.path);
  if (!stat) return Failed{"stat: " + helper_proto::helper_error_text(stat.error()), true};
  const std::string name = remote_file_name(remote.path);
  // The name becomes a local file name below, so one that is empty (from the path "/") or stands
  // for a folder must stop here.
  if (stat->is_dir || name.empty() || name == "." || name == "..") return Failed{"can't open remote folder"};
  const bool large = stat->size >= kLargeFileBytes;
  const bool document = pathlink::document_kind_for_path(name);
  // Exactly 1 GiB still passes. A file of 1,610,612,736 bytes is refused as "too large (1536 MB)",
  // the division rounding down.
  if (confirmed && stat->size > kLargestRemoteFetchBytes)
    return Failed{fmt::format("too large ({} MB)", stat->size / 1'048'576)};
  if (!confirmed && (large || !document))
    return NeedsConfirmation{name, open_confirmation_text(name, large, stat->size, !document)};
  auto folder = new_fetch_folder(staging / folder_name_of(remote.destination));
  if (!folder) return Failed{folder.error()};
  const std::filesystem::path file = *folder / name;
  // The limit goes along to the download as well, since the file can grow after the stat.
  if (auto fetched =
          helper_proto::helper_download_file(connection, remote.path, file, kLargestRemoteFetchBytes);
      !fetched) {
    std::error_code ignored;
    // The whole folder goes, with any partial copy in it. An error here is dropped so that the
    // download's own error is the one reported.
    std::filesystem::remove_all(*folder, ignored);
    return Failed{"download: " + helper_proto::helper_error_text(fetched.error())};
  }
  return Staged{name, file};
}

}  // namespace

// "/var/log/" gives "log", "notes.txt" gives itself, and "/" gives an empty name, which fetch_with
// refuses.
std::string remote_file_name(std::string_view path) {
  while (path.ends_with('/')) path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::filesystem::path remote_open_folder() { return user_staging_folder() / "remote-open"; }

RemoteFetchOutcome fetch_remote_file(const pathlink::RemotePath& remote, bool confirmed,
                                     const std::filesystem::path& staging,
                                     const attachments::ConnectHelper& connect) {
  auto connection = connect_to(remote, connect);
  if (!connection) return Failed{"connect: " + helper_proto::helper_error_text(connection.error())};
  if (auto hello = helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion); !hello)
    return Failed{"handshake: " + helper_proto::helper_error_text(hello.error())};
  // The outcome is held so that the helper is shut down after success and failure alike; the
  // result of the shutdown does not change it.
  RemoteFetchOutcome outcome = fetch_with(*connection, remote, confirmed, staging);
  (void)helper_proto::helper_shutdown(std::move(*connection));
  return outcome;
}

}  // namespace velbrin::panes
