#include "helper_wire/fd_stream.h"

#include "base/sigpipe_hold.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velbrin::helper_wire {

IoResult<std::size_t> FdReader::read(std::span<char> into) {
  if (into.empty()) return 0;
  if (begin_ == end_) {
    // A large read bypasses the buffer.
    char* target = into.size() >= buffer_.size() ? into.data() : buffer_.data();
    std::size_t capacity = into.size() >= buffer_.size() ? into.size() : buffer_.size();
    ssize_t got;
    do {
      got = ::read(fd_, target, capacity);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return fail(io_error_from_errno(errno));
    if (target == into.data()) return static_cast<std::size_t>(got);
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
  }
  std::size_t count = std::min(into.size(), end_ - begin_);
  std::memcpy(into.data(), buffer_.data() + begin_, count);
  begin_ += count;
  return count;
}

IoResult<void> FdWriter::write_through(std::span<const char> bytes) {
  SigpipeHold hold;
  while (!bytes.empty()) {
    ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail(io_error_from_errno(errno));
    if (put == 0) return fail(IoError{IoErrorKind::write_zero, "failed to write whole buffer"});
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

IoResult<void> FdWriter::write(std::span<const char> bytes) {
  if (used_ + bytes.size() <= buffer_.size()) {
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return {};
  }
  if (auto flushed = flush(); !flushed) return flushed;
  if (bytes.size() >= buffer_.size()) return write_through(bytes);
  std::memcpy(buffer_.data(), bytes.data(), bytes.size());
  used_ = bytes.size();
  return {};
}

IoResult<void> FdWriter::flush() {
  std::span<const char> pending(buffer_.data(), used_);
  used_ = 0;
  return write_through(pending);
}

}  // namespace velbrin::helper_wire
