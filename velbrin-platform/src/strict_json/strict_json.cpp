/*
 * Turns JSON text into a tree of nodes and reads typed values back out of it, reporting bad input
 * as message strings. Parser events feed a builder that hangs each value under the innermost open
 * container, and the finished tree is moved to the caller. The scalar readers then test which
 * alternative a node holds and, for integers, whether it fits the wanted width. Records match an
 * object by name, or an array by position, against a list of known fields and keep pointers into
 * the tree instead of copies.
 */
#include "strict_json/strict_json.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

// g++ 12 reports moved scalar alternatives of the node variant as maybe uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace velbrin::strict_json {
namespace {

// Builds the node tree from the parser's events; stops at kMaxDepth open levels.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  JsonNode root;
  // Stays empty if parsing stops without a message of its own; parse() then substitutes a general
  // one.
  std::string error;

  bool null() override { return add(JsonNode{nullptr}); }
  bool boolean(bool value) override { return add(JsonNode{value}); }
  bool number_integer(number_integer_t value) override {
    // Zero and above take the unsigned form even when the parser reports them as signed: the text
    // -0 arrives here as 0 and is stored unsigned, so read_u64 accepts it.
    if (value >= 0) return add(JsonNode{static_cast<std::uint64_t>(value)});
    return add(JsonNode{static_cast<std::int64_t>(value)});
  }
  bool number_unsigned(number_unsigned_t value) override {
    return add(JsonNode{static_cast<std::uint64_t>(value)});
  }
  bool number_float(number_float_t value, const string_t&) override { return add(JsonNode{value}); }
  bool string(string_t& value) override { return add(JsonNode{std::move(value)}); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(JsonNode{JsonMembers{}}); }
  bool key(string_t& value) override {
    // Held until the member's value arrives and add() joins the two. An object is attached to its
    // parent as soon as it opens, so by then the slot is free for the object's own keys.
    pending_key_ = std::move(value);
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return open(JsonNode{JsonArray{}}); }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

 private:
  // Places a finished scalar or a still empty container: as the root when nothing is open,
  // otherwise at the end of the innermost open array or object. The returned address is that of
  // the node inside the tree, which open() needs so that later events fill the stored node and not
  // a temporary.
  JsonNode* add(JsonNode node) {
    if (stack_.empty()) {
      root = std::move(node);
      return &root;
    }
    JsonNode* parent = stack_.back();
    if (auto* array = std::get_if<JsonArray>(&parent->value)) {
      array->push_back(std::move(node));
      return &array->back();
    }
    auto& members = std::get<JsonMembers>(parent->value);
    members.push_back(JsonMember{std::move(pending_key_), std::move(node)});
    return &members.back().second;
  }
  bool open(JsonNode node) {
    // Checked before the push, so 128 containers may be open together and the 129th is refused.
    // Returning false makes the parser stop at once, with this message kept.
    if (stack_.size() >= kMaxDepth) {
      error = "recursion limit exceeded";
      return false;
    }
    stack_.push_back(add(std::move(node)));
    return true;
  }

  // The open containers, outermost first, as pointers into the tree. Only the innermost one grows,
  // so no vector holding an open node reallocates. In [[1],2] the inner array is popped before 2
  // is appended to the outer one, which may then move its elements.
  std::vector<JsonNode*> stack_;
  std::string pending_key_;
};

std::string describe(const JsonNode& node) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::nullptr_t>) return "null";
        if constexpr (std::is_same_v<V, bool>) return fmt::format("boolean `{}`", v);
        if constexpr (std::is_same_v<V, std::int64_t>) return fmt::format("integer `{}`", v);
        if constexpr (std::is_same_v<V, std::uint64_t>) return fmt::format("integer `{}`", v);
        if constexpr (std::is_same_v<V, double>) return fmt::format("floating point `{}`", v);
        if constexpr (std::is_same_v<V, std::string>) return fmt::format("string \"{}\"", v);
        if constexpr (std::is_same_v<V, JsonArray>) return "sequence";
        return "map";
      },
      node.value);
}

std::string backquoted_list(std::span<const std::string_view> names) {
  std::string out;
  for (auto name : names) {
    if (!out.empty()) out += ", ";
    out += fmt::format("`{}`", name);
  }
  return out;
}

}  // namespace

// Fails with the builder's message for a syntax error or too much depth. The last argument of
// sax_parse demands that the text end after one value, so `{} 1` is an error.
JsonResult<JsonNode> parse(std::string_view text) {
  // The parser would skip a byte-order mark silently; the stores never write one.
  if (text.starts_with("\xEF\xBB\xBF")) return fail(JsonError("expected value at line 1 column 1"));
  Builder builder;
  bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
  if (!ok) return fail(builder.error.empty() ? JsonError("invalid JSON") : builder.error);
  return std::move(builder.root);
}

JsonError invalid_type(const JsonNode& found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(found), expected);
}

JsonError unknown_variant(std::string_view found, std::span<const std::string_view> names) {
  return fmt::format("unknown variant `{}`, expected one of {}", found, backquoted_list(names));
}

JsonResult<std::string> read_string(const JsonNode& node) {
  if (const auto* text = node.text()) return *text;
  return fail(invalid_type(node, "a string"));
}

JsonResult<bool> read_bool(const JsonNode& node) {
  if (const auto* value = std::get_if<bool>(&node.value)) return *value;
  return fail(invalid_type(node, "a boolean"));
}

JsonResult<std::int64_t> read_i64(const JsonNode& node) {
  if (const auto* value = std::get_if<std::int64_t>(&node.value)) return *value;
  if (const auto* value = std::get_if<std::uint64_t>(&node.value)) {
    // The unsigned form can exceed the signed range: 9223372036854775807 converts, while
    // 9223372036854775808 is reported as an invalid value and not as a wrong type.
    if (*value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(*value);
    }
    return fail(fmt::format("invalid value: integer `{}`, expected i64", *value));
  }
  return fail(invalid_type(node, "i64"));
}

JsonResult<std::uint64_t> read_u64(const JsonNode& node) {
  if (const auto* value = std::get_if<std::uint64_t>(&node.value)) return *value;
  // The builder stores only negative numbers as signed, so in a parsed tree this alternative is
  // out of range whatever its size.
  if (const auto* value = std::get_if<std::int64_t>(&node.value)) {
    return fail(fmt::format("invalid value: integer `{}`, expected u64", *value));
  }
  return fail(invalid_type(node, "u64"));
}

JsonResult<std::uint16_t> read_u16(const JsonNode& node) {
  const auto* value = std::get_if<std::uint64_t>(&node.value);
  // 65535 is the largest value accepted. 65536 and -1 both fall to the "invalid value" message
  // below, while 1.0 is held as a double and gets "invalid type".
  if (value && *value <= std::numeric_limits<std::uint16_t>::max()) return static_cast<std::uint16_t>(*value);
  if (value || std::holds_alternative<std::int64_t>(node.value)) {
    return fail(fmt::format("invalid value: {}, expected u16", describe(node)));
  }
  return fail(invalid_type(node, "u16"));
}

// The result is a position in `names`, so the caller's list must keep the order in which it
// interprets the index. With the names {"on", "off"}, "off" gives 1 and "Off" is an unknown
// variant.
JsonResult<std::size_t> read_variant_name(const JsonNode& node, std::span<const std::string_view> names) {
  const auto* text = node.text();
  if (!text) return fail(invalid_type(node, "a string"));
  std::size_t index = 0;
  for (auto name : names) {
    if (*text == name) return index;
    ++index;
  }
  return fail(unknown_variant(*text, names));
}

// The record keeps views of the names in `shape` and pointers into `node`. Both the characters
// behind those names and the node must outlive it, though the shape object itself may go.
JsonResult<Record> Record::read(const JsonNode& node, const RecordShape& shape, std::string_view expecting) {
  Record record;
  if (const auto* members = node.members()) {
    for (const auto& [key, value] : *members) {
      auto known = std::find(shape.fields.begin(), shape.fields.end(), key);
      if (known == shape.fields.end()) {
        // Skipped before the duplicate check, so an unknown key may be repeated when unknown
        // members are allowed.
        if (!shape.deny_unknown) continue;
        std::string expected;
        for (auto field : shape.fields)
          expected += fmt::format("{}`{}`", expected.empty() ? "" : ", ", field);
        return fail(fmt::format("unknown field `{}`, expected one of {}", key, expected));
      }
      if (record.find(key)) return fail(fmt::format("duplicate field `{}`", key));
      record.found_.emplace_back(*known, &value);
    }
    return record;
  }
  // With max_array at 0 an array falls through to the type error at the end.
  if (const auto* array = node.array(); array && shape.max_array > 0) {
    if (array->size() < shape.min_array || array->size() > shape.max_array) {
      std::string range = shape.min_array == shape.max_array
                              ? fmt::format("{} elements", shape.max_array)
                              : fmt::format("{} to {} elements", shape.min_array, shape.max_array);
      return fail(fmt::format("invalid length {}, expected {} in {}", array->size(), range, expecting));
    }
    // Position decides the field, so max_array must not exceed the number of fields. For fields
    // {a, b} and limits 1 to 2, [5] sets a and leaves b missing, exactly as if an object had
    // omitted it.
    for (std::size_t i = 0; i < array->size(); ++i) record.found_.emplace_back(shape.fields[i], &(*array)[i]);
    return record;
  }
  return fail(invalid_type(node, expecting));
}

const JsonNode* Record::find(std::string_view field) const {
  for (const auto& [name, node] : found_) {
    if (name == field) return node;
  }
  return nullptr;
}

// Checks presence only: a member written as null is found, and the reader applied to it decides
// whether null is acceptable.
JsonResult<const JsonNode*> Record::required(std::string_view field) const {
  if (const JsonNode* node = find(field)) return node;
  return fail(fmt::format("missing field `{}`", field));
}

}  // namespace velbrin::strict_json
