/*
 * Reads and writes Manager files whole, with a size limit in both directions. A read checks the
 * path, opens it, and checks the open descriptor again before its growing buffer takes the bytes.
 * A write serializes into a capped memory buffer first and hands over finished content for an
 * atomic store, so a serialization failure never reaches the disk.
 */
#include "manager_storage/manager_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "manager_storage/storage_lock.h"
#include "os/atomic_write.h"
#include "os/file_write.h"
#include "os/unique_fd.h"

namespace velbrin::manager {

StorageResult<std::string> read_bounded_file(const std::filesystem::path& path, std::uint64_t cap,
                                             const ManagerStorageError& too_large) {
  if (auto entry = check_regular_file_entry(path); !entry) return fail(std::move(entry.error()));
  // The entry may be swapped after the check above: O_NOFOLLOW then refuses a link with ELOOP, and
  // O_NONBLOCK keeps the open from hanging on a FIFO until `fstat` lets it be rejected.
  os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ELOOP) return storage_format(storage_text::kNotRegularEntry);
    return storage_io(io_error_from_errno(errno, "open " + path.string()));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return storage_io(io_error_from_errno(errno, "inspect " + path.string()));
  if (!S_ISREG(info.st_mode)) return storage_format(storage_text::kNotRegularFile);
  if (static_cast<std::uint64_t>(info.st_size) > cap) return fail(too_large);

  // The spare byte lets an unchanged file reach its end without a resize: 100 bytes get a 101-byte
  // buffer, and the read into the last byte returns 0.
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) {
      if (bytes.size() > cap) return fail(too_large);
      // The buffer stops at cap + 1 bytes, so filling it proves the file is too large: with a cap
      // of 100, 61 bytes grow to 101, not 122.
      bytes.resize(std::min<std::uint64_t>(cap + 1, bytes.size() * 2));
    }
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return storage_io(io_error_from_errno(errno, "read " + path.string()));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > cap) return fail(too_large);
  bytes.resize(filled);
  return bytes;
}

StorageResult<std::string> read_manager_file_bytes(const std::filesystem::path& path) {
  return read_bounded_file(path, kManagerFileCap, storage_error::TooLarge{});
}

StorageResult<> write_manager_json_file(
    const std::filesystem::path& target,
    const std::function<manager_json::WriteResult(manager_json::JsonWriter&)>& write, WriteMode mode) {
  if (auto entry = check_regular_file_entry(target); !entry) return entry;
  os::LimitedBuffer buffer{{}, kManagerFileCap, false};
  manager_json::CappedSink sink(buffer);
  manager_json::JsonWriter writer(sink);
  if (auto written = write(writer); !written) {
    // The buffer's flag separates a record that outgrew the cap from one the writer refused for
    // another reason.
    if (buffer.overflowed) return fail(ManagerStorageError(storage_error::TooLarge{}));
    return storage_format(written.error().message);
  }
  if (!os::limited_buffer_write(buffer, "\n")) return fail(ManagerStorageError(storage_error::TooLarge{}));
  if (!target.has_parent_path() || !target.has_filename()) {
    return fail(ManagerStorageError(storage_error::InvalidPath{}));
  }
  const auto stored = mode == WriteMode::create_new ? os::create_file_atomically(target, buffer.content)
                                                    : os::write_file_atomically(target, buffer.content);
  if (!stored) return storage_io(std::move(stored.error()));
  return {};
}

}  // namespace velbrin::manager
