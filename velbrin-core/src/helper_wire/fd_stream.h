#pragma once

// Buffered frame streams over a pipe's file descriptor (not owned). Writes hold SIGPIPE, so a
// peer that went away gives a write error instead of ending this process.

#include <array>

#include "helper_wire/frame_codec.h"

namespace velbrin::helper_wire {

inline constexpr std::size_t kStreamBufferSize = 8192;

class FdReader final : public ByteSource {
 public:
  explicit FdReader(int fd) : fd_(fd) {}
  IoResult<std::size_t> read(std::span<char> into) override;

 private:
  int fd_;
  std::array<char, kStreamBufferSize> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

class FdWriter final : public ByteSink {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  IoResult<void> write(std::span<const char> bytes) override;
  IoResult<void> flush() override;

 private:
  IoResult<void> write_through(std::span<const char> bytes);

  int fd_;
  std::array<char, kStreamBufferSize> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace velbrin::helper_wire
