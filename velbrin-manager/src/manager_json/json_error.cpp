/*
 * Builds the error values of the JSON reading code and the phrases that go into them. The
 * functions in `found` describe what the input held, and the builders further down join such a
 * phrase with an expectation text into one message. Those that return a JsonError go through
 * custom_error, so their results carry no position, and text() shows one only once `line` has been
 * set.
 */
#include "manager_json/json_error.h"

#include <fmt/format.h>

#include <cmath>

#include "base/debug_literal.h"

namespace velbrin::manager_json {

std::string JsonError::text() const {
  if (!has_position()) return message;
  return fmt::format("{} at line {} column {}", message, line, column);
}

namespace found {

std::string boolean(bool value) { return fmt::format("boolean `{}`", value ? "true" : "false"); }

std::string unsigned_integer(std::uint64_t value) { return fmt::format("integer `{}`", value); }

std::string signed_integer(std::int64_t value) { return fmt::format("integer `{}`", value); }

std::string floating(double value) {
  // Infinities and NaN leave early, since their text has neither point nor exponent and would
  // otherwise gain ".0".
  if (!std::isfinite(value)) return fmt::format("floating point `{}`", value);
  std::string digits = fmt::format("{}", value);
  // Shortest round-trip form, always with a decimal point or an exponent, no "+" in the exponent.
  const auto exponent = digits.find('e');
  // 1e20 is formatted as "1e+20" and becomes "1e20"; a negative exponent keeps its sign. Taking
  // this branch also keeps ".0" from being put after an exponent.
  if (exponent != std::string::npos) {
    if (exponent + 1 < digits.size() && digits[exponent + 1] == '+') digits.erase(exponent + 1, 1);
  } else if (digits.find('.') == std::string::npos) {
    // 1.0 is formatted as "1"; the suffix keeps it apart from an integer in the message.
    digits += ".0";
  }
  return fmt::format("floating point `{}`", digits);
}

std::string string(std::string_view value) { return "string " + debug_literal(value); }

}  // namespace found

namespace {

// `a`, `a` or `b`, one of `a`, `b`, `c`
std::string one_of(std::span<const std::string_view> names) {
  // Callers deal with an empty list first; here it would give a bare "one of ".
  if (names.size() == 1) return fmt::format("`{}`", names[0]);
  if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) out += ", ";
    out += fmt::format("`{}`", names[i]);
  }
  return out;
}

}  // namespace

JsonError custom_error(std::string message) { return JsonError{std::move(message)}; }

JsonError missing_field(std::string_view field) {
  return custom_error(fmt::format("missing field `{}`", field));
}

JsonError duplicate_field(std::string_view field) {
  return custom_error(fmt::format("duplicate field `{}`", field));
}

JsonError unknown_field(std::string_view field, std::span<const std::string_view> expected) {
  if (expected.empty()) return custom_error(fmt::format("unknown field `{}`, there are no fields", field));
  return custom_error(fmt::format("unknown field `{}`, expected {}", field, one_of(expected)));
}

JsonError unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
  if (expected.empty())
    return custom_error(fmt::format("unknown variant `{}`, there are no variants", variant));
  return custom_error(fmt::format("unknown variant `{}`, expected {}", variant, one_of(expected)));
}

JsonError invalid_length(std::uint64_t length, std::string_view expected) {
  return custom_error(fmt::format("invalid length {}, expected {}", length, expected));
}

JsonError invalid_type(std::string_view found, std::string_view expected) {
  return custom_error(fmt::format("invalid type: {}, expected {}", found, expected));
}

// Used where the kind is acceptable but the content is not, such as a map with two keys where one
// is wanted; invalid_type covers the wrong kind.
JsonError invalid_value(std::string_view found, std::string_view expected) {
  return custom_error(fmt::format("invalid value: {}, expected {}", found, expected));
}

std::string elements_in_sequence(std::uint64_t count) {
  return count == 1 ? std::string("1 element in sequence") : fmt::format("{} elements in sequence", count);
}

std::string variant_index_expectation(std::uint64_t count) {
  return fmt::format("variant index 0 <= i < {}", count);
}

IoError write_error(std::string_view message) { return IoError{IoErrorKind::other, std::string(message)}; }

}  // namespace velbrin::manager_json
