#pragma once

// The helper's frames, the same on both pipes: "JSON" + big-endian length + JSON text, or
// "BIN0" + big-endian length (4 + data) + big-endian stream id + data. Lengths are bounded
// before anything is allocated.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "base/expected.h"
#include "base/io_error.h"

namespace velbrin::helper_wire {

inline constexpr std::uint32_t kMaxFrameLength = 16 * 1024 * 1024;
inline constexpr std::uint32_t kMaxBinaryData = kMaxFrameLength - 4;

struct JsonFrame {
  std::string text;
  friend bool operator==(const JsonFrame&, const JsonFrame&) = default;
};
struct BinaryFrame {
  std::uint32_t stream_id = 0;
  std::string data;
  friend bool operator==(const BinaryFrame&, const BinaryFrame&) = default;
};
using HelperFrame = std::variant<JsonFrame, BinaryFrame>;

namespace frame_error {
struct Io {
  IoError error;
  friend bool operator==(const Io&, const Io&) = default;
};
struct BadMagic {
  std::array<std::uint8_t, 4> bytes{};
  friend bool operator==(const BadMagic&, const BadMagic&) = default;
};
struct TooLarge {
  std::uint64_t length = 0;
  friend bool operator==(const TooLarge&, const TooLarge&) = default;
};
struct UnexpectedEof {
  friend bool operator==(const UnexpectedEof&, const UnexpectedEof&) = default;
};
}  // namespace frame_error
using FrameError =
    std::variant<frame_error::Io, frame_error::BadMagic, frame_error::TooLarge, frame_error::UnexpectedEof>;

// "io: ...", "bad frame magic: [65, 66, 67, 68]", "frame size N exceeds limit", "unexpected eof".
std::string frame_error_text(const FrameError& error);

// Where frames are read from; a read of 0 bytes is the end of the stream.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual IoResult<std::size_t> read(std::span<char> into) = 0;
};

// Where frames are written to.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual IoResult<void> write(std::span<const char> bytes) = 0;
  virtual IoResult<void> flush() = 0;
};

// The next frame; none when the stream ended cleanly before its first byte. After an error the
// stream is out of step.
expected<std::optional<HelperFrame>, FrameError> read_frame(ByteSource& source);

// Each writes one whole frame and flushes; an oversized body is refused before a byte is written.
expected<void, FrameError> write_json_frame(ByteSink& sink, std::string_view text);
expected<void, FrameError> write_binary_frame(ByteSink& sink, std::uint32_t stream_id,
                                              std::span<const char> data);

}  // namespace velbrin::helper_wire
