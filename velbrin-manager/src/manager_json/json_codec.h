#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "manager_json/json_error.h"
#include "manager_json/json_value.h"
#include "manager_json/json_writer.h"
#include "manager_json/text_reader.h"

namespace velbrin::manager_json {

// The JSON codec of one type: `read` from the text reader standing before the value,
// `read_content` from a buffered value (consumed), `write` through a writer. Records and
// enumerations specialise it in their own headers.
template <class T>
struct Json;

// Opens the array or object ahead (one nesting level), runs `body`, leaves the level and
// requires the closing bracket, then gives an error without a position the reader's current
// one. The closing bracket is looked for even after a failed body, so that an error found at
// the end of a container points past it.
template <class Body>
ReadResult<void> read_container(TextReader& reader, char open, Body&& body) {
  if (auto entered = reader.enter(); !entered) return entered;
  reader.eat();
  ReadResult<void> result = body();
  reader.leave();
  ReadResult<void> end = open == '[' ? reader.end_array() : reader.end_object();
  if (!result) return fail(reader.fix(std::move(result.error())));
  return end;
}

// Reads the literal null ("unit"); anything else is the invalid-type error expecting "unit".
ReadResult<void> read_unit(TextReader& reader);
ReadResult<void> read_unit_content(const Value& value);

ReadResult<std::uint64_t> read_unsigned(TextReader& reader, std::uint64_t max, std::string_view width);
ReadResult<std::uint64_t> read_unsigned_content(const Value& value, std::uint64_t max,
                                                std::string_view width);
ReadResult<std::int64_t> read_signed(TextReader& reader, std::int64_t min, std::int64_t max,
                                     std::string_view width);
ReadResult<std::int64_t> read_signed_content(const Value& value, std::int64_t min, std::int64_t max,
                                             std::string_view width);

template <>
struct Json<std::string> {
  static ReadResult<std::string> read(TextReader& reader);
  static ReadResult<std::string> read_content(Value& value);
  static WriteResult write(JsonWriter& writer, const std::string& text) { return writer.string(text); }
};

template <>
struct Json<bool> {
  static ReadResult<bool> read(TextReader& reader);
  static ReadResult<bool> read_content(Value& value);
  static WriteResult write(JsonWriter& writer, bool b) { return writer.boolean(b); }
};

// A path is a JSON string taken unchanged; writing one that is not valid Unicode fails.
template <>
struct Json<std::filesystem::path> {
  static ReadResult<std::filesystem::path> read(TextReader& reader);
  static ReadResult<std::filesystem::path> read_content(Value& value);
  static WriteResult write(JsonWriter& writer, const std::filesystem::path& path) {
    return writer.path(path);
  }
};

template <class T, std::uint64_t Max, const char* Width>
struct UnsignedJson {
  static ReadResult<T> read(TextReader& reader) {
    auto v = read_unsigned(reader, Max, Width);
    if (!v) return fail(std::move(v.error()));
    return static_cast<T>(*v);
  }
  static ReadResult<T> read_content(Value& value) {
    auto v = read_unsigned_content(value, Max, Width);
    if (!v) return fail(std::move(v.error()));
    return static_cast<T>(*v);
  }
  static WriteResult write(JsonWriter& writer, T value) { return writer.unsigned_integer(value); }
};

template <class T, std::int64_t Min, std::int64_t Max, const char* Width>
struct SignedJson {
  static ReadResult<T> read(TextReader& reader) {
    auto v = read_signed(reader, Min, Max, Width);
    if (!v) return fail(std::move(v.error()));
    return static_cast<T>(*v);
  }
  static ReadResult<T> read_content(Value& value) {
    auto v = read_signed_content(value, Min, Max, Width);
    if (!v) return fail(std::move(v.error()));
    return static_cast<T>(*v);
  }
  static WriteResult write(JsonWriter& writer, T value) { return writer.signed_integer(value); }
};

inline constexpr char kU8[] = "u8";
inline constexpr char kU16[] = "u16";
inline constexpr char kU32[] = "u32";
inline constexpr char kU64[] = "u64";
inline constexpr char kI32[] = "i32";
inline constexpr char kI64[] = "i64";

template <>
struct Json<std::uint8_t> : UnsignedJson<std::uint8_t, UINT8_MAX, kU8> {};
template <>
struct Json<std::uint16_t> : UnsignedJson<std::uint16_t, UINT16_MAX, kU16> {};
template <>
struct Json<std::uint32_t> : UnsignedJson<std::uint32_t, UINT32_MAX, kU32> {};
template <>
struct Json<std::uint64_t> : UnsignedJson<std::uint64_t, UINT64_MAX, kU64> {};
template <>
struct Json<std::int32_t> : SignedJson<std::int32_t, INT32_MIN, INT32_MAX, kI32> {};
template <>
struct Json<std::int64_t> : SignedJson<std::int64_t, INT64_MIN, INT64_MAX, kI64> {};

// Null or a missing member is absent; an absent value is written as null.
template <class T>
struct Json<std::optional<T>> {
  static ReadResult<std::optional<T>> read(TextReader& reader) {
    if (reader.peek_non_ws() == 'n') {
      reader.eat();
      if (auto r = reader.parse_literal_rest("ull"); !r) return fail(std::move(r.error()));
      return std::optional<T>();
    }
    auto v = Json<T>::read(reader);
    if (!v) return fail(std::move(v.error()));
    return std::optional<T>(std::move(*v));
  }
  static ReadResult<std::optional<T>> read_content(Value& value) {
    if (value.is_null()) return std::optional<T>();
    auto v = Json<T>::read_content(value);
    if (!v) return fail(std::move(v.error()));
    return std::optional<T>(std::move(*v));
  }
  static WriteResult write(JsonWriter& writer, const std::optional<T>& value) {
    if (!value) return writer.null();
    return Json<T>::write(writer, *value);
  }
};

template <class T>
struct Json<std::vector<T>> {
  static ReadResult<std::vector<T>> read(TextReader& reader) {
    const auto peek = reader.peek_non_ws();
    if (!peek) return fail(reader.peek_error(syntax::kEofValue));
    if (*peek != '[') return fail(reader.invalid_type_here(expect::kSequence));
    std::vector<T> items;
    auto done = read_container(reader, '[', [&]() -> ReadResult<void> {
      bool first = true;
      while (true) {
        auto more = reader.has_next_element(first);
        if (!more) return fail(std::move(more.error()));
        if (!*more) return {};
        auto item = Json<T>::read(reader);
        if (!item) return fail(std::move(item.error()));
        items.push_back(std::move(*item));
      }
    });
    if (!done) return fail(std::move(done.error()));
    return items;
  }
  static ReadResult<std::vector<T>> read_content(Value& value) {
    ValueArray* array = value.array();
    if (!array) return fail(invalid_type(describe(value), expect::kSequence));
    std::vector<T> items;
    items.reserve(array->size());
    for (Value& element : *array) {
      auto item = Json<T>::read_content(element);
      if (!item) return fail(std::move(item.error()));
      items.push_back(std::move(*item));
    }
    return items;
  }
  static WriteResult write(JsonWriter& writer, const std::vector<T>& items) {
    if (auto r = writer.begin_array(); !r) return r;
    for (const T& item : items) {
      if (auto r = Json<T>::write(writer, item); !r) return r;
    }
    return writer.end_array();
  }
};

// An ordered map with text keys: a JSON object; a repeated key replaces the earlier value;
// written in ascending bytewise key order.
template <class T>
struct Json<std::map<std::string, T>> {
  static ReadResult<std::map<std::string, T>> read(TextReader& reader) {
    const auto peek = reader.peek_non_ws();
    if (!peek) return fail(reader.peek_error(syntax::kEofValue));
    if (*peek != '{') return fail(reader.invalid_type_here(expect::kMap));
    std::map<std::string, T> entries;
    auto done = read_container(reader, '{', [&]() -> ReadResult<void> {
      bool first = true;
      while (true) {
        auto more = reader.has_next_key(first);
        if (!more) return fail(std::move(more.error()));
        if (!*more) return {};
        auto key = reader.parse_string();
        if (!key) return fail(std::move(key.error()));
        if (auto colon = reader.object_colon(); !colon) return colon;
        auto item = Json<T>::read(reader);
        if (!item) return fail(std::move(item.error()));
        entries.insert_or_assign(std::move(*key), std::move(*item));
      }
    });
    if (!done) return fail(std::move(done.error()));
    return entries;
  }
  static ReadResult<std::map<std::string, T>> read_content(Value& value) {
    ValueObject* object = value.object();
    if (!object) return fail(invalid_type(describe(value), expect::kMap));
    std::map<std::string, T> entries;
    for (auto& [key, element] : *object) {
      auto item = Json<T>::read_content(element);
      if (!item) return fail(std::move(item.error()));
      entries.insert_or_assign(std::move(key), std::move(*item));
    }
    return entries;
  }
  static WriteResult write(JsonWriter& writer, const std::map<std::string, T>& entries) {
    if (auto r = writer.begin_object(); !r) return r;
    for (const auto& [key, item] : entries) {
      if (auto r = writer.key(key); !r) return r;
      if (auto r = Json<T>::write(writer, item); !r) return r;
    }
    return writer.end_object();
  }
};

// A fixed-length array of bytes written as numbers ("an array of length 16").
template <std::size_t N>
struct Json<std::array<std::uint8_t, N>> {
  static std::string expectation() { return "an array of length " + std::to_string(N); }
  static ReadResult<std::array<std::uint8_t, N>> read(TextReader& reader) {
    const auto peek = reader.peek_non_ws();
    if (!peek) return fail(reader.peek_error(syntax::kEofValue));
    if (*peek != '[') return fail(reader.invalid_type_here(expectation()));
    std::array<std::uint8_t, N> bytes{};
    auto done = read_container(reader, '[', [&]() -> ReadResult<void> {
      bool first = true;
      for (std::size_t i = 0; i < N; ++i) {
        auto more = reader.has_next_element(first);
        if (!more) return fail(std::move(more.error()));
        if (!*more) return fail(invalid_length(i, expectation()));
        auto byte = Json<std::uint8_t>::read(reader);
        if (!byte) return fail(std::move(byte.error()));
        bytes[i] = *byte;
      }
      return {};
    });
    if (!done) return fail(std::move(done.error()));
    return bytes;
  }
  static ReadResult<std::array<std::uint8_t, N>> read_content(Value& value) {
    ValueArray* array = value.array();
    if (!array) return fail(invalid_type(describe(value), expectation()));
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
      if (i >= array->size()) return fail(invalid_length(i, expectation()));
      auto byte = Json<std::uint8_t>::read_content((*array)[i]);
      if (!byte) return fail(std::move(byte.error()));
      bytes[i] = *byte;
    }
    if (array->size() > N) return fail(invalid_length(array->size(), elements_in_sequence(N)));
    return bytes;
  }
  static WriteResult write(JsonWriter& writer, const std::array<std::uint8_t, N>& bytes) {
    if (auto r = writer.begin_array(); !r) return r;
    for (const std::uint8_t byte : bytes) {
      if (auto r = writer.unsigned_integer(byte); !r) return r;
    }
    return writer.end_array();
  }
};

// One whole document: the value, then nothing but white space.
template <class T>
ReadResult<T> read_document(std::string_view text) {
  TextReader reader(text);
  auto value = Json<T>::read(reader);
  if (!value) return value;
  if (auto end = reader.finish(); !end) return fail(std::move(end.error()));
  return value;
}

// A whole document parsed into a buffered value first (under the same nesting budget).
ReadResult<Value> parse_document(std::string_view text);

// Compact JSON of a value into a growing string (cannot fail but for a path that is not Unicode).
template <class T>
expected<std::string, IoError> to_json_string(const T& value, JsonStyle style = JsonStyle::compact) {
  std::string out;
  StringSink sink(out);
  JsonWriter writer(sink, style);
  if (auto r = Json<T>::write(writer, value); !r) return fail(std::move(r.error()));
  return out;
}

// A text as one JSON string: quotes, backslashes and control characters escaped ("" for a text the
// writer refuses).
inline std::string json_string_literal(std::string_view text) {
  return to_json_string(std::string(text)).value_or(std::string("\"\""));
}

// Compact JSON of a value appended to a capped buffer.
template <class T>
WriteResult write_capped(os::LimitedBuffer& buffer, const T& value) {
  CappedSink sink(buffer);
  JsonWriter writer(sink);
  return Json<T>::write(writer, value);
}

}  // namespace velbrin::manager_json
