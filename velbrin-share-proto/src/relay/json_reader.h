#pragma once

// A small strict JSON reader for relay control messages. It keeps members in text order,
// duplicates included, references unescaped strings in place and copies only escaped ones
// (into buffers that are wiped, since they may hold tokens).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "relay/secure_memory.h"

namespace velbrin::relay::json {

struct Node {
  enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  bool escaped = false;
  std::string_view raw;  // a number's literal, or a string's contents when not escaped
  WipedString owned;     // a string's contents when it held escapes
  // Array elements; for an object, keys and values alternating.
  std::vector<Node> items;

  std::string_view string() const { return escaped ? std::string_view(owned.data(), owned.size()) : raw; }
  std::size_t member_count() const { return items.size() / 2; }
  const Node& key(std::size_t i) const { return items[2 * i]; }
  const Node& value(std::size_t i) const { return items[2 * i + 1]; }
};

std::string_view type_name(const Node& node);

// Reads exactly one JSON value, allowing whitespace around it; nesting of objects and arrays
// together is limited to `max_depth` levels. The failure is a description of what was wrong.
expected<Node, std::string> parse(std::string_view text, std::size_t max_depth);

}  // namespace velbrin::relay::json
