#pragma once

// A small strict JSON reader for the per-user stores: the whole text is one value, nothing
// may follow it, a byte-order mark is refused, and objects keep every member in file order
// (duplicates included) so that each record reader decides what a repeated key means.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/expected.h"

namespace velbrin::strict_json {

struct JsonNode;
struct JsonMember;
using JsonArray = std::vector<JsonNode>;
// A struct of its own rather than a pair: a pair of an incomplete node is instantiated too early by
// some standard libraries.
using JsonMembers = std::vector<JsonMember>;

struct JsonNode {
  // Non-negative integers are held as unsigned, negative ones as signed; anything with a
  // fraction, an exponent or beyond 64 bits as double.
  std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, JsonArray, JsonMembers>
      value;

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(value); }
  const JsonArray* array() const { return std::get_if<JsonArray>(&value); }
  const JsonMembers* members() const { return std::get_if<JsonMembers>(&value); }
  const std::string* text() const { return std::get_if<std::string>(&value); }
};

struct JsonMember {
  std::string first;  // the key
  JsonNode second;
};

using JsonError = std::string;
template <class T>
using JsonResult = expected<T, JsonError>;

inline constexpr std::size_t kMaxDepth = 128;

JsonResult<JsonNode> parse(std::string_view text);

// "invalid type: <what was found>, expected <expected>".
JsonError invalid_type(const JsonNode& found, std::string_view expected);

JsonResult<std::string> read_string(const JsonNode& node);
JsonResult<bool> read_bool(const JsonNode& node);
JsonResult<std::int64_t> read_i64(const JsonNode& node);
JsonResult<std::uint64_t> read_u64(const JsonNode& node);
JsonResult<std::uint16_t> read_u16(const JsonNode& node);
// One of `names`, compared exactly; returns its index.
JsonResult<std::size_t> read_variant_name(const JsonNode& node, std::span<const std::string_view> names);
inline JsonResult<std::size_t> read_variant_name(const JsonNode& node,
                                                 std::initializer_list<std::string_view> names) {
  return read_variant_name(node, std::span(names.begin(), names.size()));
}
JsonError unknown_variant(std::string_view found, std::span<const std::string_view> names);
inline JsonError unknown_variant(std::string_view found, std::initializer_list<std::string_view> names) {
  return unknown_variant(found, std::span(names.begin(), names.size()));
}

// How a record may be written.
struct RecordShape {
  std::vector<std::string_view> fields;  // declaration order
  bool deny_unknown = false;             // an unknown member fails instead of being skipped
  std::size_t min_array = 0;             // with max_array: the record may be an array of its values
  std::size_t max_array = 0;             // 0: no array form
};

// The members of one record, looked up by name.
class Record {
 public:
  static JsonResult<Record> read(const JsonNode& node, const RecordShape& shape, std::string_view expecting);

  // Null when the member is missing.
  const JsonNode* find(std::string_view field) const;
  JsonResult<const JsonNode*> required(std::string_view field) const;

  template <class Read>
  auto get(std::string_view field, Read read) const -> decltype(read(std::declval<const JsonNode&>())) {
    auto node = required(field);
    if (!node) return fail(node.error());
    return read(**node);
  }
  // Missing or null: absent.
  template <class Read>
  auto get_optional(std::string_view field, Read read) const
      -> JsonResult<std::optional<typename decltype(read(std::declval<const JsonNode&>()))::value_type>> {
    const JsonNode* node = find(field);
    if (!node || node->is_null()) return std::nullopt;
    auto value = read(*node);
    if (!value) return fail(value.error());
    return std::optional(std::move(*value));
  }

 private:
  std::vector<std::pair<std::string_view, const JsonNode*>> found_;
};

// Reads the fields of one record in order and keeps the first error, so that a record can be
// built in one braced initialiser (evaluated left to right) and checked once.
class Fields {
 public:
  explicit Fields(const Record& record) : record_(record) {}

  template <class Read>
  auto required(std::string_view field, Read read) {
    using T = typename decltype(read(std::declval<const JsonNode&>()))::value_type;
    if (error_) return T{};
    auto value = record_.get(field, read);
    if (!value) {
      error_ = value.error();
      return T{};
    }
    return std::move(*value);
  }
  template <class Read>
  auto optional(std::string_view field, Read read) {
    using T = typename decltype(read(std::declval<const JsonNode&>()))::value_type;
    if (error_) return std::optional<T>();
    auto value = record_.get_optional(field, read);
    if (!value) {
      error_ = value.error();
      return std::optional<T>();
    }
    return std::move(*value);
  }
  // The first error, if any.
  const std::optional<JsonError>& error() const { return error_; }

 private:
  const Record& record_;
  std::optional<JsonError> error_;
};

}  // namespace velbrin::strict_json
