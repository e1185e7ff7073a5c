/*
 * Prepares files the host offers to a joiner and stores files received from a share.
 * `prepare_host_file` resolves a clicked token to a local or remote path; both branches check the
 * type and size, read the whole file into memory, and end in `prepare_file_fetch_offer`, which
 * adds the hash and chunk count. Remote files first pass through a temporary copy fetched by the
 * SSH helper. `stage_download` writes received bytes to disk under their final name, and
 * `discard_staged_file` removes the result again. Both directions use the same size limit and the
 * same test on the document type.
 */
#include "share_engine/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "helper_proto/helper_client.h"
#include "os/unique_fd.h"
#include "relay/snapshot_codec.h"
#include "remote/helper_deploy.h"
#include "remote/probe_timeout.h"
#include "share_engine/transfer_flow.h"
#include "share_engine/transfer_names.h"
#include "share_engine/transfer_state.h"

namespace velbrin::share_engine {
namespace {

using Reason = relay::AttachmentAbortReason;

FileFetchFailure failure(std::string text, Reason code) { return {std::move(text), code}; }

FileFetchFailure too_large() {
  return failure(
      fmt::format("file exceeds the {} MiB Live Share limit", kMaxTransferFileBytes / (1024 * 1024)),
      Reason::TooLarge);
}

// The name is cleaned first and the cleaned form is tested, so the type that was accepted belongs
// to the name that is returned.
expected<std::string, FileFetchFailure> check_safe_to_open(std::string_view name) {
  auto safe = safe_transfer_file_name(name);
  if (!pathlink::document_kind_for_path(safe))
    return fail(failure("file type is not recognized as safe to open", Reason::UnsafeType));
  return safe;
}

// Reads at most one byte beyond the limit from the descriptor.
expected<std::vector<std::uint8_t>, FileFetchFailure> read_descriptor(int fd, const std::string& shown) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const auto got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return fail(failure(fmt::format("read {}: {}", shown, std::strerror(errno)), Reason::ReadFailed));
    if (got == 0) return bytes;
    // `bytes` is within the limit here, because a longer one returned below, so `room` is at least
    // 1 and cannot wrap. With 10 bytes left to the limit and a full 65536-byte read, `room` is 11:
    // the data ends one byte over the limit and is refused.
    const auto room = kMaxTransferFileBytes + 1 - bytes.size();
    bytes.insert(bytes.end(), buffer, buffer + std::min<std::size_t>(static_cast<std::size_t>(got), room));
    if (bytes.size() > kMaxTransferFileBytes) return fail(too_large());
  }
}

// Names, hashes and counts the chunks of a file that was read whole.
expected<PreparedFile, FileFetchFailure> prepare_file_fetch_offer(std::string_view name,
                                                                  std::vector<std::uint8_t> bytes) {
  if (bytes.size() > kMaxTransferFileBytes) return fail(too_large());
  auto safe = check_safe_to_open(name);
  if (!safe) return fail(safe.error());
  auto chunks = attachment_chunk_count(bytes.size());
  if (!chunks) return fail(failure(chunks.error(), Reason::InvalidMetadata));
  PreparedFile prepared{std::move(*safe), std::move(bytes), {}, *chunks};
  // Hashed from `prepared`, since `bytes` was moved into it above.
  prepared.sha256 = relay::sha256(prepared.bytes);
  return prepared;
}

// Reads an opened file whose size was checked, failing when what was read differs from it.
expected<std::vector<std::uint8_t>, FileFetchFailure> read_checked(int fd, const std::string& shown,
                                                                   std::uint64_t size,
                                                                   std::string_view changed) {
  auto bytes = read_descriptor(fd, shown);
  if (!bytes) return fail(bytes.error());
  // A file that shrank gives fewer bytes and one that grew gives more, so either change is
  // refused. Growth past the limit is reported by `read_descriptor` as too large instead.
  if (bytes->size() != size)
    return fail(
        failure(fmt::format("{} changed while it was being read", changed), Reason::IntegrityMismatch));
  return std::move(*bytes);
}

expected<PreparedFile, FileFetchFailure> prepare_local_file(const std::filesystem::path& path) {
  const auto shown = path.string();
  // Opened first, checked through the descriptor: what is read is what was checked. Links are
  // followed; a fifo does not block the open.
  const os::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    const auto code = errno == ENOENT ? Reason::NotFound : Reason::ReadFailed;
    return fail(failure(fmt::format("read {}: {}", shown, std::strerror(errno)), code));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    return fail(failure(fmt::format("read {}: {}", shown, std::strerror(errno)), Reason::ReadFailed));
  if (!S_ISREG(status.st_mode))
    return fail(failure(fmt::format("{} is not a regular file", shown), Reason::NotRegularFile));
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > kMaxTransferFileBytes) return fail(too_large());
  const auto leaf = path.filename().string();
  const auto name = leaf.empty() ? std::string("download") : leaf;
  // Tested before reading so that a refused type costs no read. The cleaned name is dropped here,
  // because `prepare_file_fetch_offer` starts from the original name and cleans it itself.
  if (auto safe = check_safe_to_open(name); !safe) return fail(safe.error());
  auto bytes = read_checked(file.get(), shown, size, shown);
  if (!bytes) return fail(bytes.error());
  return prepare_file_fetch_offer(name, std::move(*bytes));
}

// The transfer's own folder below the host staging folder, created fresh.
expected<std::filesystem::path, FileFetchFailure> host_file_staging_folder(const RemoteFileStaging& staging) {
  // The room, client and transfer ids form the nested folders, so transfers with different ids do
  // not share one. The upper levels may already exist.
  const auto parent = staging.temp_folder / "velbrin" / "live-share-source" / staging.room_id.to_text() /
                      staging.client_id.to_text();
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error)
    return fail(failure(fmt::format("create host file staging directory: {}", error.message()),
                        Reason::StagingFailed));
  const auto folder = parent / staging.transfer_id.to_text();
  // `mkdir` fails if the folder exists, unlike `create_directories` above, so a repeated transfer
  // id is refused rather than mixed with an earlier copy. Mode 0700 limits the folder to its
  // owner.
  if (::mkdir(folder.c_str(), 0700) != 0)
    return fail(failure(fmt::format("create unique host file staging directory: {}", std::strerror(errno)),
                        Reason::StagingFailed));
  return folder;
}

// Removes the downloaded copy and its folder whatever the outcome.
class StagedCopy {
 public:
  explicit StagedCopy(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // A copy would delete the folder while the other object still used it; this line also leaves the
  // class without a move constructor.
  StagedCopy(const StagedCopy&) = delete;
  ~StagedCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path part() const { return folder_ / "download.part"; }

 private:
  std::filesystem::path folder_;
};

expected<helper_proto::HelperConnection, FileFetchFailure> start_file_helper(
    const pathlink::RemotePath& remote, const RemoteFileStaging& staging) {
  // A `connect` callback in `staging`, when set, replaces the built-in way of reaching the helper.
  // The hello below must succeed before the connection is handed out.
  auto connection = staging.connect ? staging.connect(remote.destination, remote.port)
                                    : remote::connect_remote_helper(remote.destination, remote.port,
                                                                    remote::helper_version_tag(),
                                                                    remote::remote_probe_timeout());
  if (!connection)
    return fail(failure(
        fmt::format("connect to SSH file helper: {}", helper_proto::helper_error_text(connection.error())),
        Reason::HostUnavailable));
  if (auto hello = helper_proto::helper_hello(*connection, helper_proto::kDesktopVersion); !hello)
    return fail(
        failure(fmt::format("start SSH file helper: {}", helper_proto::helper_error_text(hello.error())),
                Reason::HostUnavailable));
  return std::move(*connection);
}

expected<PreparedFile, FileFetchFailure> prepare_remote_file(const pathlink::RemotePath& remote,
                                                             const RemoteFileStaging& staging) {
  const auto& path = remote.path;
  if (path.starts_with("~"))
    return fail(failure("SSH home-relative paths are not supported for Live Share downloads",
                        Reason::UnsupportedTarget));
  // `/srv/docs/a.pdf` has its last slash at index 9 and gives `a.pdf`; a path without a slash is
  // used whole, and one ending in a slash gives an empty name, replaced by `download`. The type is
  // tested before connecting, so a refused name costs no SSH session.
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (auto safe = check_safe_to_open(name.empty() ? "download" : name); !safe) return fail(safe.error());
  auto connection = start_file_helper(remote, staging);
  if (!connection) return fail(connection.error());
  auto stat = helper_proto::helper_stat(*connection, path);
  if (!stat) {
    const auto text = helper_proto::helper_error_text(stat.error());
    // The code is chosen from the start of the error text, so changing that wording in the
    // helper's messages would turn a missing file into a failed read.
    return fail(failure(fmt::format("stat remote file {}: {}", path, text),
                        text.starts_with("not found:") ? Reason::NotFound : Reason::ReadFailed));
  }
  if (stat->is_dir || !S_ISREG(stat->mode))
    return fail(failure(fmt::format("{} is not a regular file", path), Reason::NotRegularFile));
  if (stat->size > kMaxTransferFileBytes) return fail(too_large());
  // Created after the checks on the remote file, so a refusal above leaves no folder behind.
  auto folder = host_file_staging_folder(staging);
  if (!folder) return fail(folder.error());
  // Lives to the end of the function, past the point where the bytes are in memory. `file` is
  // declared later and so is closed before the folder is removed.
  const StagedCopy copy(std::move(*folder));
  // The limit is passed along because the file may have grown since the stat.
  if (auto fetched =
          helper_proto::helper_download_file(*connection, path, copy.part(), kMaxTransferFileBytes);
      !fetched) {
    const auto text = helper_proto::helper_error_text(fetched.error());
    return fail(
        failure(fmt::format("download remote file {}: {}", path, text),
                text.find("download exceeds") != std::string::npos ? Reason::TooLarge : Reason::ReadFailed));
  }
  (void)helper_proto::helper_shutdown(std::move(*connection));
  const auto shown = copy.part().string();
  const os::UniqueFd file(::open(shown.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  // `fstat` is skipped when the open failed, so `errno` belongs to whichever call went wrong.
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
    return fail(failure(fmt::format("inspect downloaded file {}: {}", shown, std::strerror(errno)),
                        Reason::ReadFailed));
  if (!S_ISREG(status.st_mode))
    return fail(failure("SSH helper did not produce a regular file", Reason::NotRegularFile));
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > kMaxTransferFileBytes) return fail(too_large());
  // Compares the copy with the size the helper reported before the download: 1000 reported and
  // 1200 copied is refused. `read_checked` then compares the bytes read with the copy itself.
  if (size != stat->size)
    return fail(failure(fmt::format("remote file {} changed while it was downloading", path),
                        Reason::IntegrityMismatch));
  auto bytes = read_checked(file.get(), shown, size, fmt::format("remote file {}", path));
  if (!bytes) return fail(bytes.error());
  return prepare_file_fetch_offer(name.empty() ? "download" : name, std::move(*bytes));
}

}  // namespace

expected<PreparedFile, FileFetchFailure> prepare_host_file(const pathlink::LinkCandidate& clicked,
                                                           const pathlink::LinkContext& location,
                                                           const RemoteFileStaging& staging) {
  auto target = pathlink::resolve_link_target(clicked, location);
  if (!target)
    return fail(failure("clickable token does not resolve to a host file", Reason::UnsupportedTarget));
  if (const auto* local = std::get_if<pathlink::LocalPath>(&*target)) return prepare_local_file(local->path);
  if (const auto* remote = std::get_if<pathlink::RemotePath>(&*target))
    return prepare_remote_file(*remote, staging);
  // A web address gets the same answer as an unresolved token; the remaining target kinds get the
  // message below.
  if (std::holds_alternative<pathlink::Url>(*target))
    return fail(failure("clickable token does not resolve to a host file", Reason::UnsupportedTarget));
  return fail(
      failure("Live Share file download is not supported for this host target", Reason::UnsupportedTarget));
}

expected<std::filesystem::path, std::string> stage_download(const std::filesystem::path& download_folder,
                                                            const relay::ShareId& room_id,
                                                            const relay::ShareId& transfer_id,
                                                            std::string_view offered_name,
                                                            const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > kMaxTransferFileBytes)
    return fail(fmt::format("attachment exceeds the {} MiB limit", kMaxTransferFileBytes / (1024 * 1024)));
  const auto name = safe_transfer_file_name(offered_name);
  if (!pathlink::document_kind_for_path(name))
    return fail(std::string("downloaded file type is not safe to open"));
  const auto room_folder = download_folder / "live-share-open" / room_id.to_text();
  std::error_code error;
  std::filesystem::create_directories(room_folder, error);
  if (error)
    return fail(
        fmt::format("create Live Share download directory {}: {}", room_folder.string(), error.message()));
  const auto transfer_folder = room_folder / transfer_id.to_text();
  if (::mkdir(transfer_folder.c_str(), 0700) != 0)
    return fail(fmt::format("create Live Share transfer directory {}: {}", transfer_folder.string(),
                            std::strerror(errno)));
  const auto part = transfer_folder / ".download.part";
  const auto final_path = transfer_folder / name;
  // Order matters: `remove` deletes a directory only when it is empty, so the files go first.
  // Files that were not created yet are no problem, as errors are ignored.
  const auto abandon = [&](std::string text) -> expected<std::filesystem::path, std::string> {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    std::filesystem::remove(final_path, ignored);
    std::filesystem::remove(transfer_folder, ignored);
    return fail(std::move(text));
  };
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return abandon(fmt::format("create {}: {}", part.string(), std::strerror(errno)));
  // `write` may take fewer bytes than asked, so the loop continues from `written`. Empty input
  // skips it and leaves an empty file.
  for (std::size_t written = 0; written < bytes.size();) {
    const auto put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // The text is built before `close`, which could overwrite `errno`.
      const auto text = fmt::format("write {}: {}", part.string(), std::strerror(errno));
      ::close(fd);
      return abandon(text);
    }
    written += static_cast<std::size_t>(put);
  }
  // `close` can report a delayed write error, so it is checked before the rename. The final name
  // thus appears after the writes have succeeded, and a failure goes through `abandon`.
  if (::close(fd) != 0 || ::rename(part.c_str(), final_path.c_str()) != 0)
    return abandon(
        fmt::format("finish Live Share download {}: {}", final_path.string(), std::strerror(errno)));
  return final_path;
}

// Expects a path as returned by `stage_download`, whose parent is the transfer's own folder. That
// folder goes too if it is then empty; the room folder above it stays.
void discard_staged_file(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::filesystem::remove(path.parent_path(), ignored);
}

}  // namespace velbrin::share_engine
