/*
 * Prepares a clicked host file for transfer and stores a received one for opening. On the sending
 * side a link is resolved, and a local regular file is read whole into memory, then hashed and
 * counted in chunks. On the receiving side the bytes go into a new folder per transfer, under a
 * part name that is renamed once complete. Both sides apply the same size limit, name cleaning and
 * file type check, so neither relies on the other having done so.
 */
#include "live_share/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "live_share/transfer_names.h"
#include "live_share/transfer_state.h"
#include "relay/snapshot_codec.h"

namespace velbrin::live_share {
namespace {

using Reason = relay::AttachmentAbortReason;
// Only the chunk count is derived from this here; whatever cuts the bytes into chunks has to use
// the same size for the count to match.
constexpr std::uint64_t kChunkBytes = 65536;

FileFetchFailure failure(std::string text, Reason code) { return {std::move(text), code}; }

FileFetchFailure too_large() {
  return failure(
      fmt::format("file exceeds the {} MiB Live Share limit", kMaxTransferFileBytes / (1024 * 1024)),
      Reason::TooLarge);
}

// Closes the file on every return path of the reader. Copying is deleted because two owners would
// close the same number twice, and a negative value is a failed open with nothing to close.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The type is looked up on the cleaned name, which is also the name returned, so the check applies
// to what the receiver will see.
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
    // Never zero, because a buffer above the limit has already returned. With 10 bytes left below
    // the limit and 65536 read, room is 11: the buffer ends one byte over and the file is refused.
    // A file of exactly the limit passes, as its next read returns 0.
    const auto room = kMaxTransferFileBytes + 1 - bytes.size();
    bytes.insert(bytes.end(), buffer, buffer + std::min<std::size_t>(static_cast<std::size_t>(got), room));
    if (bytes.size() > kMaxTransferFileBytes) return fail(too_large());
  }
}

expected<PreparedFile, FileFetchFailure> prepare_local_file(const std::filesystem::path& path) {
  const auto shown = path.string();
  // Opened first, checked through the descriptor: what is read is what was checked. Links are
  // followed; a fifo does not block the open.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    const auto code = errno == ENOENT ? Reason::NotFound : Reason::ReadFailed;
    return fail(failure(fmt::format("read {}: {}", shown, std::strerror(errno)), code));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    return fail(failure(fmt::format("read {}: {}", shown, std::strerror(errno)), Reason::ReadFailed));
  if (!S_ISREG(status.st_mode))
    return fail(failure(fmt::format("{} is not a regular file", shown), Reason::NotRegularFile));
  // The size refuses a large file before any of it is read, and is compared again with what was
  // read to notice a file that grew or shrank meanwhile.
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > kMaxTransferFileBytes) return fail(too_large());
  const auto leaf = path.filename().string();
  auto name = check_safe_to_open(leaf.empty() ? "download" : leaf);
  if (!name) return fail(name.error());
  auto bytes = read_descriptor(file.get(), shown);
  if (!bytes) return fail(bytes.error());
  if (bytes->size() != size)
    return fail(failure(fmt::format("{} changed while it was being read", shown), Reason::IntegrityMismatch));
  PreparedFile prepared{std::move(*name), std::move(*bytes), {}, 0};
  prepared.sha256 = relay::sha256(prepared.bytes);
  // Rounds up: 0 bytes give 0 chunks, 1 and 65536 bytes give 1, and 65537 bytes give 2.
  prepared.chunk_count = static_cast<std::uint32_t>((prepared.bytes.size() + kChunkBytes - 1) / kChunkBytes);
  return prepared;
}

}  // namespace

expected<PreparedFile, FileFetchFailure> prepare_host_file(const pathlink::LinkCandidate& clicked,
                                                           const pathlink::LinkContext& location) {
  auto target = pathlink::resolve_link_target(clicked, location);
  if (!target)
    return fail(failure("clickable token does not resolve to a host file", Reason::UnsupportedTarget));
  // Only a local path is read. URLs and the remaining target kinds are refused with a reason the
  // joiner can be shown.
  if (const auto* local = std::get_if<pathlink::LocalPath>(&*target)) return prepare_local_file(local->path);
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
  // `mkdir` fails when the folder exists, so a transfer id cannot be staged twice, and everything
  // `abandon` removes was made by this call. That is why the failures up to here return without
  // cleaning up.
  if (::mkdir(transfer_folder.c_str(), 0700) != 0)
    return fail(fmt::format("create Live Share transfer directory {}: {}", transfer_folder.string(),
                            std::strerror(errno)));
  const auto part = transfer_folder / ".download.part";
  const auto final_path = transfer_folder / name;
  // The folder goes last because it can be removed only when empty. Removal errors are ignored so
  // that the caller gets the error that started this.
  const auto abandon = [&](std::string text) -> expected<std::filesystem::path, std::string> {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    std::filesystem::remove(final_path, ignored);
    std::filesystem::remove(transfer_folder, ignored);
    return fail(std::move(text));
  };
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return abandon(fmt::format("create {}: {}", part.string(), std::strerror(errno)));
  // A write may take less than asked: if the first of 100000 bytes takes 65536, the next starts at
  // that offset with 34464 left.
  for (std::size_t written = 0; written < bytes.size();) {
    const auto put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // Formatted before `close`, which may change errno.
      const auto text = fmt::format("write {}: {}", part.string(), std::strerror(errno));
      ::close(fd);
      return abandon(text);
    }
    written += static_cast<std::size_t>(put);
  }
  // A delayed write error can first show in `close`, so the rename runs only after it succeeds.
  // Both names are in one folder, so the final name appears in one step with the full content.
  if (::close(fd) != 0 || ::rename(part.c_str(), final_path.c_str()) != 0)
    return abandon(
        fmt::format("finish Live Share download {}: {}", final_path.string(), std::strerror(errno)));
  return final_path;
}

// For a path returned by `stage_download`, whose parent is that transfer's own folder. The folder
// stays if anything else is in it, and the room's folder is kept.
void discard_staged_file(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::filesystem::remove(path.parent_path(), ignored);
}

}  // namespace velbrin::live_share
