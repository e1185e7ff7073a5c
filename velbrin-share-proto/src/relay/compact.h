#pragma once

// The relay protocol's schema-driven binary record encoding: fields in declaration order,
// LEB128 varints, zigzag signed integers, length-prefixed texts and byte strings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "relay/identifiers.h"
#include "relay/secure_memory.h"

namespace velbrin::relay {

enum class CompactDecodeError : std::uint8_t {
  Truncated,
  VarintTooLong,
  InvalidBool,
  InvalidChar,
  InvalidUtf8,
  InvalidOptionTag,
  InvalidValue,
};
std::string_view compact_decode_error_name(CompactDecodeError error);

// Number of bytes the shortest varint form of `value` takes.
std::size_t varint_size(std::uint64_t value);
std::uint64_t zigzag64(std::int64_t value);
std::uint32_t zigzag32(std::int32_t value);
// A value that is not a Unicode scalar (a surrogate or past U+10FFFF) is written as U+FFFD, so
// that a char always encodes to UTF-8 a reader accepts.
char32_t encodable_scalar(char32_t ch);
// Bytes of the UTF-8 form of a char as written (1 to 4).
std::size_t utf8_char_size(char32_t ch);

class CompactWriter {
 public:
  CompactWriter() = default;
  explicit CompactWriter(Bytes&& buffer) : out_(std::move(buffer)) {}

  void put_u8(std::uint8_t value) { out_.push_back(value); }
  void put_bool(bool value) { out_.push_back(value ? 1 : 0); }
  void put_u16(std::uint16_t value) { put_varint(value); }
  void put_u32(std::uint32_t value) { put_varint(value); }
  void put_u64(std::uint64_t value) { put_varint(value); }
  void put_i32(std::int32_t value) { put_varint(zigzag32(value)); }
  void put_i64(std::int64_t value) { put_varint(zigzag64(value)); }
  void put_f32(float value);
  void put_char(char32_t ch);
  void put_text(std::string_view text);
  void put_bytes(std::span<const std::uint8_t> bytes);
  void put_fixed(std::span<const std::uint8_t> bytes);
  void put_option_tag(bool present) { out_.push_back(present ? 1 : 0); }
  void put_count(std::uint64_t count) { put_varint(count); }
  void put_variant(std::uint32_t index) { put_varint(index); }
  void put_share_id(const ShareId& id);

  void reserve(std::size_t n) { out_.reserve(n); }
  std::size_t size() const { return out_.size(); }
  const Bytes& bytes() const { return out_; }
  Bytes take() { return std::move(out_); }

 private:
  void put_varint(std::uint64_t value);
  Bytes out_;
};

// A cursor over borrowed bytes. The first failure sticks: later reads return zero values and
// consume nothing, so a record reader checks `ok()` before trusting what it read.
class CompactReader {
 public:
  explicit CompactReader(std::span<const std::uint8_t> input) : input_(input) {}

  std::uint8_t u8();
  bool boolean();
  std::uint16_t u16() { return static_cast<std::uint16_t>(varint(3, 0x03)); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(varint(5, 0x0F)); }
  std::uint64_t u64() { return varint(10, 0x01); }
  std::int32_t i32();
  std::int64_t i64();
  float f32();
  char32_t ch();
  std::string text();
  Bytes bytes();
  // A byte string's bytes in place, for values that are not plaintext (ciphertexts).
  std::span<const std::uint8_t> byte_span() { return take_span(u64()); }
  template <std::size_t N>
  std::array<std::uint8_t, N> fixed() {
    std::array<std::uint8_t, N> out{};
    take_into(out.data(), N);
    return out;
  }
  // Reads an option tag: true when a value follows.
  bool option_tag();
  std::uint64_t count() { return u64(); }
  // A variant index below `variants`; anything else is InvalidValue.
  std::uint32_t variant(std::uint32_t variants);
  ShareId share_id();

  // How many elements of at least `min_element_bytes` each may be reserved for a count: never
  // more than the remaining input could hold, nor more than 1 MiB worth of elements.
  std::size_t reserve_hint(std::uint64_t count, std::size_t min_element_bytes,
                           std::size_t element_size) const;

  void refuse(CompactDecodeError error) {
    if (!error_) error_ = error;
  }
  bool ok() const { return !error_.has_value(); }
  std::optional<CompactDecodeError> error() const { return error_; }
  bool at_end() const { return position_ == input_.size(); }
  std::size_t remaining() const { return input_.size() - position_; }
  std::size_t position() const { return position_; }

 private:
  std::uint64_t varint(std::size_t longest, std::uint8_t last_limit);
  bool take_into(std::uint8_t* out, std::size_t n);
  std::span<const std::uint8_t> take_span(std::uint64_t n);

  std::span<const std::uint8_t> input_;
  std::size_t position_ = 0;
  std::optional<CompactDecodeError> error_;
};

}  // namespace velbrin::relay
