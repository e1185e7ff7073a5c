#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velbrin::manager_json {

struct Value;
using ValueArray = std::vector<Value>;
using ValueMember = std::pair<std::string, Value>;
using ValueObject = std::vector<ValueMember>;  // members in document order, repeats kept

// A JSON value buffered in memory, for readers that must see a whole value before they know
// what it holds. Integers keep their sign class: unsigned when not negative, signed when
// negative, double when written with a fraction or exponent.
struct Value {
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, ValueArray,
               ValueObject>
      data = nullptr;

  bool is_null() const { return std::holds_alternative<std::nullptr_t>(data); }
  std::string* string() { return std::get_if<std::string>(&data); }
  ValueArray* array() { return std::get_if<ValueArray>(&data); }
  ValueObject* object() { return std::get_if<ValueObject>(&data); }
  const ValueArray* array() const { return std::get_if<ValueArray>(&data); }
  const ValueObject* object() const { return std::get_if<ValueObject>(&data); }

  friend bool operator==(const Value&, const Value&) = default;
};

// What the value is, in the words of the invalid-type and invalid-value errors.
std::string describe(const Value& value);

}  // namespace velbrin::manager_json
