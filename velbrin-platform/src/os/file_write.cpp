#include "os/file_write.h"

#include <unistd.h>

#include <cerrno>

namespace velbrin::os {

expected<void, IoError> limited_buffer_write(LimitedBuffer& buffer, std::string_view bytes) {
  if (bytes.empty()) return {};
  const std::uint64_t length = buffer.content.size();
  if (length > buffer.cap || bytes.size() > buffer.cap - length) {
    buffer.overflowed = true;
    return fail(IoError{IoErrorKind::other, std::string(kLedgerSerializationLimit)});
  }
  buffer.content.append(bytes);
  return {};
}

expected<void, IoError> write_all_file(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(io_error_from_errno(errno));
    }
    if (written == 0) {
      return fail(IoError{IoErrorKind::write_zero, "failed to write whole buffer"});
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace velbrin::os
