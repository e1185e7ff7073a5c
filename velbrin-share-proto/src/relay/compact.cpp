#include "relay/compact.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/utf8.h"

namespace velbrin::relay {
namespace {

constexpr std::size_t kReserveCapBytes = 1024 * 1024;

std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Decodes the first scalar value of valid UTF-8 bytes.
char32_t first_scalar(std::span<const std::uint8_t> b) {
  const std::uint8_t lead = b[0];
  if (lead < 0x80) return lead;
  if (lead < 0xE0) return (char32_t(lead & 0x1F) << 6) | (b[1] & 0x3F);
  if (lead < 0xF0) return (char32_t(lead & 0x0F) << 12) | (char32_t(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
  return (char32_t(lead & 0x07) << 18) | (char32_t(b[1] & 0x3F) << 12) | (char32_t(b[2] & 0x3F) << 6) |
         (b[3] & 0x3F);
}

}  // namespace

std::string_view compact_decode_error_name(CompactDecodeError error) {
  switch (error) {
    case CompactDecodeError::Truncated:
      return "truncated";
    case CompactDecodeError::VarintTooLong:
      return "varint_too_long";
    case CompactDecodeError::InvalidBool:
      return "invalid_bool";
    case CompactDecodeError::InvalidChar:
      return "invalid_char";
    case CompactDecodeError::InvalidUtf8:
      return "invalid_utf8";
    case CompactDecodeError::InvalidOptionTag:
      return "invalid_option_tag";
    case CompactDecodeError::InvalidValue:
      return "invalid_value";
  }
  return "invalid_value";
}

std::size_t varint_size(std::uint64_t value) {
  std::size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

std::uint64_t zigzag64(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::uint32_t zigzag32(std::int32_t value) {
  return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
}

char32_t encodable_scalar(char32_t ch) {
  return (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ? char32_t{0xFFFD} : ch;
}

std::size_t utf8_char_size(char32_t ch) {
  ch = encodable_scalar(ch);
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  return 4;
}

void CompactWriter::put_varint(std::uint64_t value) {
  while (value >= 0x80) {
    out_.push_back(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(value));
}

void CompactWriter::put_f32(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void CompactWriter::put_char(char32_t ch) {
  ch = encodable_scalar(ch);
  std::uint8_t b[4];
  std::size_t n = utf8_char_size(ch);
  if (n == 1) {
    b[0] = static_cast<std::uint8_t>(ch);
  } else if (n == 2) {
    b[0] = static_cast<std::uint8_t>(0xC0 | (ch >> 6));
    b[1] = static_cast<std::uint8_t>(0x80 | (ch & 0x3F));
  } else if (n == 3) {
    b[0] = static_cast<std::uint8_t>(0xE0 | (ch >> 12));
    b[1] = static_cast<std::uint8_t>(0x80 | ((ch >> 6) & 0x3F));
    b[2] = static_cast<std::uint8_t>(0x80 | (ch & 0x3F));
  } else {
    b[0] = static_cast<std::uint8_t>(0xF0 | (ch >> 18));
    b[1] = static_cast<std::uint8_t>(0x80 | ((ch >> 12) & 0x3F));
    b[2] = static_cast<std::uint8_t>(0x80 | ((ch >> 6) & 0x3F));
    b[3] = static_cast<std::uint8_t>(0x80 | (ch & 0x3F));
  }
  put_varint(n);
  out_.insert(out_.end(), b, b + n);
}

void CompactWriter::put_text(std::string_view text) {
  put_varint(text.size());
  out_.insert(out_.end(), text.begin(), text.end());
}

void CompactWriter::put_bytes(std::span<const std::uint8_t> bytes) {
  put_varint(bytes.size());
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void CompactWriter::put_fixed(std::span<const std::uint8_t> bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void CompactWriter::put_share_id(const ShareId& id) { put_text(id.to_text()); }

std::uint64_t CompactReader::varint(std::size_t longest, std::uint8_t last_limit) {
  if (!ok()) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < longest; ++i) {
    if (position_ >= input_.size()) {
      refuse(CompactDecodeError::Truncated);
      return 0;
    }
    const std::uint8_t byte = input_[position_++];
    if (i + 1 == longest) {
      if (byte > last_limit) {
        refuse(CompactDecodeError::VarintTooLong);
        return 0;
      }
      return value | (static_cast<std::uint64_t>(byte) << (7 * i));
    }
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) return value;
  }
  return value;
}

bool CompactReader::take_into(std::uint8_t* out, std::size_t n) {
  auto span = take_span(n);
  if (!ok()) return false;
  if (n > 0) std::memcpy(out, span.data(), n);
  return true;
}

std::span<const std::uint8_t> CompactReader::take_span(std::uint64_t n) {
  if (!ok()) return {};
  if (n > remaining()) {
    refuse(CompactDecodeError::Truncated);
    return {};
  }
  auto span = input_.subspan(position_, static_cast<std::size_t>(n));
  position_ += static_cast<std::size_t>(n);
  return span;
}

std::uint8_t CompactReader::u8() {
  std::uint8_t value = 0;
  take_into(&value, 1);
  return value;
}

bool CompactReader::boolean() {
  const std::uint8_t value = u8();
  if (ok() && value > 1) refuse(CompactDecodeError::InvalidBool);
  return ok() && value == 1;
}

std::int32_t CompactReader::i32() {
  const std::uint32_t u = u32();
  return static_cast<std::int32_t>((u >> 1) ^ (0u - (u & 1u)));
}

std::int64_t CompactReader::i64() {
  const std::uint64_t u = u64();
  return static_cast<std::int64_t>((u >> 1) ^ (0ull - (u & 1ull)));
}

float CompactReader::f32() {
  std::uint8_t b[4] = {};
  if (!take_into(b, 4)) return 0.0f;
  const std::uint32_t bits = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                             (std::uint32_t(b[3]) << 24);
  return std::bit_cast<float>(bits);
}

char32_t CompactReader::ch() {
  const std::uint64_t length = u64();
  if (!ok()) return 0;
  if (length > 4) {
    refuse(CompactDecodeError::InvalidChar);
    return 0;
  }
  auto span = take_span(length);
  if (!ok()) return 0;
  if (span.empty() || !is_valid_utf8(as_chars(span))) {
    refuse(CompactDecodeError::InvalidChar);
    return 0;
  }
  return first_scalar(span);
}

std::string CompactReader::text() {
  const std::uint64_t length = u64();
  auto span = take_span(length);
  if (!ok()) return {};
  if (!is_valid_utf8(as_chars(span))) {
    refuse(CompactDecodeError::InvalidUtf8);
    return {};
  }
  return std::string(as_chars(span));
}

Bytes CompactReader::bytes() {
  const std::uint64_t length = u64();
  auto span = take_span(length);
  if (!ok()) return {};
  return Bytes(span.begin(), span.end());
}

bool CompactReader::option_tag() {
  const std::uint8_t tag = u8();
  if (ok() && tag > 1) refuse(CompactDecodeError::InvalidOptionTag);
  return ok() && tag == 1;
}

std::uint32_t CompactReader::variant(std::uint32_t variants) {
  const std::uint32_t index = u32();
  if (ok() && index >= variants) refuse(CompactDecodeError::InvalidValue);
  return ok() ? index : 0;
}

ShareId CompactReader::share_id() {
  const std::string text_form = text();
  if (!ok()) return {};
  auto id = parse_share_id(text_form);
  if (!id) {
    refuse(CompactDecodeError::InvalidValue);
    return {};
  }
  return *id;
}

std::size_t CompactReader::reserve_hint(std::uint64_t count, std::size_t min_element_bytes,
                                        std::size_t element_size) const {
  const std::uint64_t fits = remaining() / std::max<std::size_t>(min_element_bytes, 1);
  const std::uint64_t cap = kReserveCapBytes / std::max<std::size_t>(element_size, 1);
  if (count > fits) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, cap));
}

}  // namespace velbrin::relay
