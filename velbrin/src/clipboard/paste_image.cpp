/*
 * Encodes an RGBA buffer as a PNG held in memory. `encode_clipboard_image_png` checks the buffer
 * length and the sides first, because `deflate_rows` slices the buffer by those numbers without
 * checks of its own. The rows are compressed into one zlib stream, which is then written as chunks
 * between the header and the end chunk.
 */
#include "clipboard/paste_image.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace velbrin::clipboard {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::size_t kMaxChunkData = std::size_t{1} << 30;  // well below the format's 2^31 - 1

// Big-endian, as PNG stores its integers: 258 is written as 0, 0, 1, 2.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so it starts here. This is an
  // offset and not a pointer because the inserts below may move the buffer.
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, out.data() + type_at, out.size() - type_at);
  put_u32(out, static_cast<std::uint32_t>(crc));
}

expected<std::vector<std::uint8_t>, std::string> deflate_rows(std::uint32_t width, std::uint32_t height,
                                                              std::span<const std::uint8_t> rgba) {
  // Every row starts with filter type 0 (none).
  const std::size_t stride = std::size_t{width} * 4;
  std::vector<std::uint8_t> raw;
  // One extra byte a row for the filter type: a 2x3 image takes (8 + 1) x 3 = 27 bytes.
  raw.reserve((stride + 1) * height);
  for (std::size_t row = 0; row < height; ++row) {
    raw.push_back(0);
    const auto line = rgba.subspan(row * stride, stride);
    raw.insert(raw.end(), line.begin(), line.end());
  }
  uLongf packed_size = compressBound(raw.size());
  std::vector<std::uint8_t> packed(packed_size);
  const int status = compress2(packed.data(), &packed_size, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION);
  if (status != Z_OK) return fail(fmt::format("png encode: deflate failed ({})", zError(status)));
  // The buffer was sized for the worst case; compress2 has put the real length in `packed_size`,
  // so the unused tail is cut off.
  packed.resize(packed_size);
  return packed;
}

}  // namespace

std::string paste_image_name(std::uint64_t unix_ms, std::uint32_t counter) {
  return fmt::format("velbrin-paste-{}-{}.png", unix_ms, counter);
}

expected<std::vector<std::uint8_t>, std::string> encode_clipboard_image_png(
    std::uint64_t width, std::uint64_t height, std::span<const std::uint8_t> rgba) {
  const auto buffer_error = [&] {
    return fmt::format("image buffer {} != {}x{}x4", rgba.size(), width, height);
  };
  std::uint64_t pixels = 0;
  std::uint64_t bytes = 0;
  // Checked multiplication keeps a wrapped product from matching the buffer length by chance. A
  // 2x3 image must come with exactly 24 bytes.
  if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, 4u, &bytes) ||
      bytes != rgba.size()) {
    return fail(buffer_error());
  }
  constexpr std::uint64_t kMaxSide = std::numeric_limits<std::uint32_t>::max();
  if (width > kMaxSide || height > kMaxSide) {
    return fail(fmt::format("image dimensions {}x{} exceed u32", width, height));
  }
  // A zero side with an empty buffer passes the length check above, so it is refused here.
  if (width == 0 || height == 0)
    return fail(fmt::format("png encode: invalid image size {}x{}", width, height));

  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  auto packed = deflate_rows(w, h, rgba);
  if (!packed) return fail(std::move(packed.error()));

  std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  put_u32(header, w);
  put_u32(header, h);
  header.insert(header.end(),
                {8, kColourTypeRgba, 0, 0, 0});  // depth, colour, compression, filter, interlace
  put_chunk(png, "IHDR", header);
  const std::span<const std::uint8_t> data = *packed;
  // PNG lets one zlib stream run over several consecutive IDAT chunks; the last one takes what is
  // left.
  for (std::size_t at = 0; at < data.size(); at += kMaxChunkData) {
    put_chunk(png, "IDAT", data.subspan(at, std::min(kMaxChunkData, data.size() - at)));
  }
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace velbrin::clipboard
