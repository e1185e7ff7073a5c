#pragma once

// Internal: one field walk per record serves writing, reading and size counting in the compact
// encoding. A record type R provides `template <class A> void fields(A& a, R& r)` found by ADL,
// calling `a(field)` for each field in declaration order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "relay/box.h"
#include "relay/compact.h"

namespace velbrin::relay {

// Number of values of each wire enumeration; specialised next to the enumeration's codec.
template <class E>
struct EnumVariants;

template <class T>
inline constexpr bool kIsVector = false;
template <class T, class A>
inline constexpr bool kIsVector<std::vector<T, A>> = !std::is_same_v<T, std::uint8_t>;
template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool kIsVariant = false;
template <class... T>
inline constexpr bool kIsVariant<std::variant<T...>> = true;
template <class T>
inline constexpr bool kIsBox = false;
template <class T>
inline constexpr bool kIsBox<Box<T>> = true;
template <class T>
inline constexpr bool kIsFixed = false;
template <std::size_t N>
inline constexpr bool kIsFixed<std::array<std::uint8_t, N>> = true;

class WriteArchive {
 public:
  explicit WriteArchive(CompactWriter& w) : w_(w) {}

  template <class T>
  void operator()(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      w_.put_bool(value);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      w_.put_u8(value);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
      w_.put_u16(value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      w_.put_u32(value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      w_.put_u64(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      w_.put_i32(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      w_.put_i64(value);
    } else if constexpr (std::is_same_v<T, float>) {
      w_.put_f32(value);
    } else if constexpr (std::is_same_v<T, char32_t>) {
      w_.put_char(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
      w_.put_text(value);
    } else if constexpr (std::is_same_v<T, Bytes>) {
      w_.put_bytes(value);
    } else if constexpr (std::is_same_v<T, ShareId>) {
      w_.put_share_id(value);
    } else if constexpr (kIsFixed<T>) {
      w_.put_fixed(value);
    } else if constexpr (std::is_enum_v<T>) {
      w_.put_variant(static_cast<std::uint32_t>(value));
    } else if constexpr (kIsOptional<T>) {
      w_.put_option_tag(value.has_value());
      if (value) (*this)(*value);
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      w_.put_count(value.size());
      for (const bool element : value) w_.put_bool(element);
    } else if constexpr (kIsVector<T> || std::is_same_v<T, std::vector<std::uint8_t>>) {
      w_.put_count(value.size());
      for (const auto& element : value) (*this)(element);
    } else if constexpr (kIsVariant<T>) {
      variant_content(value, variant_index(value));
    } else if constexpr (kIsBox<T>) {
      (*this)(*value);
    } else {
      fields(*this, const_cast<T&>(value));
    }
  }

  // A variant written in two steps, for records that put fields between the index and the
  // alternative's content.
  template <class V>
  std::uint32_t variant_index(const V& value) {
    w_.put_variant(static_cast<std::uint32_t>(value.index()));
    return static_cast<std::uint32_t>(value.index());
  }
  template <class V>
  void variant_content(const V& value, std::uint32_t) {
    std::visit([&](const auto& alternative) { (*this)(alternative); }, value);
  }

 private:
  CompactWriter& w_;
};

// Counts the bytes WriteArchive would produce.
class SizeArchive {
 public:
  std::uint64_t size = 0;

  template <class T>
  void operator()(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t>) {
      size += 1;
    } else if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint32_t> ||
                         std::is_same_v<T, std::uint64_t>) {
      size += varint_size(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      size += varint_size(zigzag32(value));
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      size += varint_size(zigzag64(value));
    } else if constexpr (std::is_same_v<T, float>) {
      size += 4;
    } else if constexpr (std::is_same_v<T, char32_t>) {
      size += 1 + utf8_char_size(value);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Bytes>) {
      size += varint_size(value.size()) + value.size();
    } else if constexpr (std::is_same_v<T, ShareId>) {
      size += 1 + kShareIdChars;
    } else if constexpr (kIsFixed<T>) {
      size += value.size();
    } else if constexpr (std::is_enum_v<T>) {
      size += varint_size(static_cast<std::uint32_t>(value));
    } else if constexpr (kIsOptional<T>) {
      size += 1;
      if (value) (*this)(*value);
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
      size += varint_size(value.size()) + value.size();
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      size += varint_size(value.size()) + value.size();
    } else if constexpr (kIsVector<T>) {
      size += varint_size(value.size());
      for (const auto& element : value) (*this)(element);
    } else if constexpr (kIsVariant<T>) {
      variant_content(value, variant_index(value));
    } else if constexpr (kIsBox<T>) {
      (*this)(*value);
    } else {
      fields(*this, const_cast<T&>(value));
    }
  }

  template <class V>
  std::uint32_t variant_index(const V& value) {
    size += varint_size(value.index());
    return static_cast<std::uint32_t>(value.index());
  }
  template <class V>
  void variant_content(const V& value, std::uint32_t) {
    std::visit([&](const auto& alternative) { (*this)(alternative); }, value);
  }
};

class ReadArchive {
 public:
  explicit ReadArchive(CompactReader& r) : r_(r) {}

  CompactReader& reader() { return r_; }

  template <class T>
  void operator()(T& value) {
    if (!r_.ok()) return;
    if constexpr (std::is_same_v<T, bool>) {
      value = r_.boolean();
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
      value = r_.u8();
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
      value = r_.u16();
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      value = r_.u32();
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      value = r_.u64();
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      value = r_.i32();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      value = r_.i64();
    } else if constexpr (std::is_same_v<T, float>) {
      value = r_.f32();
    } else if constexpr (std::is_same_v<T, char32_t>) {
      value = r_.ch();
    } else if constexpr (std::is_same_v<T, std::string>) {
      value = r_.text();
    } else if constexpr (std::is_same_v<T, Bytes>) {
      value = r_.bytes();
    } else if constexpr (std::is_same_v<T, ShareId>) {
      value = r_.share_id();
    } else if constexpr (kIsFixed<T>) {
      value = r_.fixed<std::tuple_size_v<T>>();
    } else if constexpr (std::is_enum_v<T>) {
      value = static_cast<T>(r_.variant(EnumVariants<T>::value));
    } else if constexpr (kIsOptional<T>) {
      if (r_.option_tag()) {
        value.emplace();
        (*this)(*value);
      } else {
        value.reset();
      }
    } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
      const std::uint64_t n = r_.count();
      value.clear();
      value.reserve(r_.reserve_hint(n, 1, 1));
      for (std::uint64_t i = 0; i < n && r_.ok(); ++i) value.push_back(r_.boolean());
    } else if constexpr (kIsVector<T> || std::is_same_v<T, std::vector<std::uint8_t>>) {
      const std::uint64_t n = r_.count();
      value.clear();
      value.reserve(r_.reserve_hint(n, 1, sizeof(typename T::value_type)));
      for (std::uint64_t i = 0; i < n && r_.ok(); ++i) {
        (*this)(value.emplace_back());
      }
      if (!r_.ok()) value.clear();
    } else if constexpr (kIsVariant<T>) {
      variant_content(value, variant_index(value));
    } else if constexpr (kIsBox<T>) {
      (*this)(*value);
    } else {
      fields(*this, value);
    }
  }

  template <class V>
  std::uint32_t variant_index(V&) {
    return r_.variant(std::variant_size_v<V>);
  }
  template <class V>
  void variant_content(V& value, std::uint32_t index) {
    if (!r_.ok()) return;
    emplace_variant(value, index, std::make_index_sequence<std::variant_size_v<V>>{});
  }

 private:
  template <class V, std::size_t... I>
  void emplace_variant(V& value, std::uint32_t index, std::index_sequence<I...>) {
    ((index == I ? (read_alternative<I>(value), 0) : 0), ...);
  }
  template <std::size_t I, class V>
  void read_alternative(V& value) {
    (*this)(value.template emplace<I>());
  }

  CompactReader& r_;
};

}  // namespace velbrin::relay
