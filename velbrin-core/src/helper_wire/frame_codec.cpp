#include "helper_wire/frame_codec.h"

#include <fmt/format.h>

#include <cstring>

namespace velbrin::helper_wire {
namespace {

constexpr char kJsonMagic[4] = {'J', 'S', 'O', 'N'};
constexpr char kBinaryMagic[4] = {'B', 'I', 'N', '0'};

std::uint32_t big_endian(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

void put_big_endian(char* out, std::uint32_t value) {
  out[0] = static_cast<char>(value >> 24);
  out[1] = static_cast<char>(value >> 16);
  out[2] = static_cast<char>(value >> 8);
  out[3] = static_cast<char>(value);
}

// Reads until `into` is full; returns how many bytes came before the stream ended.
IoResult<std::size_t> read_full(ByteSource& source, std::span<char> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    auto got = source.read(into.subspan(done));
    if (!got) return fail(got.error());
    if (*got == 0) break;
    done += *got;
  }
  return done;
}

// A header field: a short read is an unexpected end.
expected<void, FrameError> read_header_field(ByteSource& source, std::span<char> into) {
  auto got = read_full(source, into);
  if (!got) return fail(FrameError(frame_error::Io{got.error()}));
  if (*got < into.size()) return fail(FrameError(frame_error::UnexpectedEof{}));
  return {};
}

// A body: a short read is an input error.
expected<void, FrameError> read_body(ByteSource& source, std::span<char> into) {
  auto got = read_full(source, into);
  if (!got) return fail(FrameError(frame_error::Io{got.error()}));
  if (*got < into.size()) {
    return fail(FrameError(frame_error::Io{IoError{IoErrorKind::other, "failed to fill whole buffer"}}));
  }
  return {};
}

expected<void, FrameError> write_all(ByteSink& sink, std::span<const char> bytes) {
  if (auto written = sink.write(bytes); !written) return fail(FrameError(frame_error::Io{written.error()}));
  return {};
}

}  // namespace

std::string frame_error_text(const FrameError& error) {
  return std::visit(
      [](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, frame_error::Io>) return "io: " + e.error.message;
        if constexpr (std::is_same_v<E, frame_error::BadMagic>) {
          return fmt::format("bad frame magic: [{}, {}, {}, {}]", e.bytes[0], e.bytes[1], e.bytes[2],
                             e.bytes[3]);
        }
        if constexpr (std::is_same_v<E, frame_error::TooLarge>) {
          return fmt::format("frame size {} exceeds limit", e.length);
        }
        return "unexpected eof";
      },
      error);
}

expected<std::optional<HelperFrame>, FrameError> read_frame(ByteSource& source) {
  char magic[4];
  auto got = read_full(source, magic);
  if (!got) return fail(FrameError(frame_error::Io{got.error()}));
  if (*got == 0) return std::optional<HelperFrame>();
  if (*got < 4) return fail(FrameError(frame_error::UnexpectedEof{}));

  unsigned char length_bytes[4];
  if (auto read = read_header_field(source, {reinterpret_cast<char*>(length_bytes), 4}); !read) {
    return fail(read.error());
  }
  std::uint32_t length = big_endian(length_bytes);
  if (length > kMaxFrameLength) return fail(FrameError(frame_error::TooLarge{length}));

  if (std::memcmp(magic, kBinaryMagic, 4) == 0) {
    if (length < 4) return fail(FrameError(frame_error::TooLarge{length}));
    unsigned char id_bytes[4];
    if (auto read = read_body(source, {reinterpret_cast<char*>(id_bytes), 4}); !read)
      return fail(read.error());
    BinaryFrame frame{big_endian(id_bytes), std::string(length - 4, '\0')};
    if (auto read = read_body(source, frame.data); !read) return fail(read.error());
    return std::optional<HelperFrame>(std::move(frame));
  }
  if (std::memcmp(magic, kJsonMagic, 4) == 0) {
    JsonFrame frame{std::string(length, '\0')};
    if (auto read = read_body(source, frame.text); !read) return fail(read.error());
    return std::optional<HelperFrame>(std::move(frame));
  }
  frame_error::BadMagic bad;
  std::memcpy(bad.bytes.data(), magic, 4);
  return fail(FrameError(bad));
}

expected<void, FrameError> write_json_frame(ByteSink& sink, std::string_view text) {
  if (text.size() > kMaxFrameLength) return fail(FrameError(frame_error::TooLarge{text.size()}));
  char header[8];
  std::memcpy(header, kJsonMagic, 4);
  put_big_endian(header + 4, static_cast<std::uint32_t>(text.size()));
  if (auto w = write_all(sink, header); !w) return w;
  if (auto w = write_all(sink, text); !w) return w;
  if (auto flushed = sink.flush(); !flushed) return fail(FrameError(frame_error::Io{flushed.error()}));
  return {};
}

expected<void, FrameError> write_binary_frame(ByteSink& sink, std::uint32_t stream_id,
                                              std::span<const char> data) {
  if (data.size() > kMaxBinaryData) return fail(FrameError(frame_error::TooLarge{data.size() + 4}));
  char header[12];
  std::memcpy(header, kBinaryMagic, 4);
  put_big_endian(header + 4, static_cast<std::uint32_t>(data.size() + 4));
  put_big_endian(header + 8, stream_id);
  if (auto w = write_all(sink, header); !w) return w;
  if (auto w = write_all(sink, data); !w) return w;
  if (auto flushed = sink.flush(); !flushed) return fail(FrameError(frame_error::Io{flushed.error()}));
  return {};
}

}  // namespace velbrin::helper_wire
