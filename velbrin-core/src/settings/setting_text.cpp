/*
 * Converts between setting values and the text a control holds. Formatting picks a helper by the
 * kind the variant carries, and lists are joined with a separator that the list splitter reads
 * back. Typed numbers pass through strict helpers that accept a text only when it is consumed to
 * its last character; the range test comes after that. No state is kept between calls, and a
 * refused number comes back as an empty optional.
 */
#include "settings/setting_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "base/overloaded.h"
#include "base/unicode_text.h"

namespace velbrin::settings {
namespace {

std::string float_text(double value) {
  // Room for the longest fixed form of a whole double (309 digits and a sign).
  std::array<char, 330> buffer{};
  // Infinity minus itself is not-a-number, so this test is false for it and the shortest form is
  // used. 14.0 takes the fixed branch and prints "14"; 14.5 prints "14.5".
  const bool whole = std::abs(value - std::trunc(value)) < std::numeric_limits<double>::epsilon();
  // Adding 0.0 turns a negative zero into "0".
  const auto result = whole ? std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                            std::trunc(value) + 0.0, std::chars_format::fixed, 0)
                            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += items[i];
  }
  return out;
}

// from_chars takes a leading "-" but not a "+"; one "+" before a digit, a point or a letter is
// stripped here so both signs read alike. Anything left over fails the whole-text test.
std::string_view without_plus(std::string_view text) {
  // "+5" becomes "5", while "+-5" keeps its plus and is then refused, since from_chars cannot
  // start at it.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

std::optional<double> whole_double(std::string_view text) {
  text = without_plus(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> whole_integer(std::string_view text) {
  text = without_plus(text);
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  // The digit loop does not bound the length, so overflow is caught here: 9223372036854775808 is
  // all digits but one past the 64-bit maximum, and gives none.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string setting_value_text(const SettingValue& value) {
  return std::visit(Overloaded{
                        [](bool flag) { return std::string(flag ? "true" : "false"); },
                        [](std::int64_t number) { return std::to_string(number); },
                        [](double number) { return float_text(number); },
                        [](const std::string& text) { return text; },
                        [](const OptionalText& text) { return text.value.value_or(std::string()); },
                        [](const TextList& list) { return joined(list.items); },
                    },
                    value);
}

std::optional<SettingValue> parse_number_input(std::string_view text, double min, double max,
                                               bool fractional) {
  // Trimming comes first because the number readers refuse any leftover character, a trailing
  // space included.
  text = trim_unicode_white_space(text, MalformedUtf8::not_white_space);
  if (fractional) {
    const std::optional<double> number = whole_double(text);
    // Infinity and not-a-number read as numbers but are never a setting, whatever the range.
    if (!number || !std::isfinite(*number) || !(min <= *number && *number <= max)) return std::nullopt;
    return SettingValue(*number);
  }
  const std::optional<std::int64_t> number = whole_integer(text);
  if (!number) return std::nullopt;
  const auto as_double = static_cast<double>(*number);
  // Both bounds are accepted. With 1..50000, "50000" passes and "50001" gives none; "4.5" has
  // already failed as an integer.
  if (!(min <= as_double && as_double <= max)) return std::nullopt;
  return SettingValue(*number);
}

std::vector<std::string> split_list_setting(std::string_view text) {
  std::vector<std::string> items;
  while (true) {
    const std::size_t end = text.find_first_of(",\n");
    const std::string_view piece =
        trim_unicode_white_space(text.substr(0, end), MalformedUtf8::not_white_space);
    if (!piece.empty()) items.emplace_back(piece);
    // This return must precede the step past the separator: npos + 1 wraps to 0, which would
    // remove nothing and repeat the last piece forever. "A, ,B" yields "A" and "B".
    if (end == std::string_view::npos) return items;
    text.remove_prefix(end + 1);
  }
}

}  // namespace velbrin::settings
