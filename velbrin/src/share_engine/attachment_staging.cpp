/*
 * Turns a batch of paths and pasted items into uploads held in memory, refusing the batch as a
 * whole when one item fails. Paths go through `read_regular_file`, which checks file type and size
 * before and after opening; pasted items already carry their bytes and get a size check alone.
 * Both kinds then meet in one step that settles the name.
 */
#include "share_engine/attachment_staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "base/utf8.h"
#include "os/unique_fd.h"
#include "share_engine/transfer_names.h"
#include "share_engine/transfer_state.h"

namespace velbrin::share_engine {
namespace {

std::string limit_text() {
  return fmt::format("attachment exceeds the {} MiB limit", kMaxTransferFileBytes / (1024 * 1024));
}

std::string read_error(const std::filesystem::path& path, int error) {
  return fmt::format("read {}: {}", path.string(), std::strerror(error));
}

// The file is checked and read through one descriptor, so what was checked is what is sent.
expected<std::vector<std::uint8_t>, std::string> read_regular_file(const std::filesystem::path& path) {
  struct stat link {};
  // `lstat` does not follow a link at the end of the path, so a symbolic link is refused here as
  // not regular.
  if (::lstat(path.c_str(), &link) != 0) return fail(read_error(path, errno));
  if (!S_ISREG(link.st_mode)) return fail(path.string() + " is not a regular file");
  if (static_cast<std::uint64_t>(link.st_size) > kMaxTransferFileBytes) return fail(limit_text());
  // The path may have changed since `lstat`: `O_NOFOLLOW` fails the open if it is now a link, and
  // `O_NONBLOCK` keeps a fifo from blocking it. The `fstat` checks then repeat the tests on what
  // was actually opened.
  const os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return fail(read_error(path, errno));
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return fail(read_error(path, errno));
  if (!S_ISREG(opened.st_mode)) return fail(path.string() + " is not a regular file");
  const auto expected_size = static_cast<std::uint64_t>(opened.st_size);
  if (expected_size > kMaxTransferFileBytes) return fail(limit_text());

  // One byte past the limit tells a file that grew from one that did not.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(expected_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == data.size()) {
      if (data.size() > kMaxTransferFileBytes) return fail(limit_text());
      // For a file of 100 bytes the buffer starts at 101: an unchanged file fills 100 and the next
      // read returns 0. If it grew to 150, the buffer fills, doubles to 202, and the size
      // comparison after the loop refuses it. The cap of limit plus one lets the check above
      // recognize a file that is too large.
      data.resize(std::min<std::size_t>(data.size() * 2, kMaxTransferFileBytes + 1));
    }
    const ssize_t got = ::read(fd.get(), data.data() + filled, data.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(read_error(path, errno));
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > kMaxTransferFileBytes) return fail(limit_text());
  // Also catches a file that shrank, whose read ends early.
  if (filled != expected_size) return fail(path.string() + " changed while it was being read");
  data.resize(filled);
  return data;
}

}  // namespace

expected<std::vector<AttachmentUpload>, std::string> stage_share_attachments(
    std::vector<AttachmentSource> sources) {
  if (sources.size() > kMaxAttachmentsPerBatch)
    return fail(fmt::format("at most {} attachments can be queued at once", kMaxAttachmentsPerBatch));
  std::vector<AttachmentUpload> staged;
  staged.reserve(sources.size());
  for (auto& source : sources) {
    std::string name;
    std::vector<std::uint8_t> data;
    std::optional<std::string> media_type;
    if (auto* pasted = std::get_if<PastedAttachment>(&source)) {
      if (pasted->data.size() > kMaxTransferFileBytes) return fail(limit_text());
      name = std::move(pasted->name);
      data = std::move(pasted->data);
      // Pasted items are clipboard images; a file's kind is never guessed from its name.
      media_type = "image/png";
    } else {
      const auto& path = std::get<std::filesystem::path>(source);
      auto read = read_regular_file(path);
      if (!read) return fail(read.error());
      name = path.filename().string();
      data = std::move(*read);
    }
    // File names are bytes on Linux; the room carries text, which the host refuses unless valid.
    staged.push_back({safe_transfer_file_name(name.empty() ? "attachment" : utf8_lossy(name)),
                      std::move(data), std::move(media_type)});
  }
  return staged;
}

}  // namespace velbrin::share_engine
