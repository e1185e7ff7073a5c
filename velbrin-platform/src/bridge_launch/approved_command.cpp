/*
 * Splits a command line into arguments in one pass over its characters, keeping the pending
 * argument, whether one has begun, and the open quote if there is one. White space outside quotes
 * closes the pending argument, and the end of the text closes the last. A failure discards
 * everything collected, so callers get the full list or an error text.
 */
#include "bridge_launch/approved_command.h"

#include <optional>

#include "base/unicode_text.h"

namespace velbrin::bridge_launch {

namespace {

constexpr std::size_t kLineLimit = 65536;
constexpr std::size_t kArgumentLimit = 16384;
constexpr std::size_t kArgumentCountLimit = 128;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

expected<std::vector<std::string>, std::string> parse_approved_command(std::string_view text) {
  if (text.size() > kLineLimit) return fail(std::string("Command line is too long (maximum 64 KiB)."));
  std::vector<std::string> arguments;
  std::string current;
  // Kept apart from current.empty() so that a quoted empty string still counts as an argument.
  bool started = false;
  std::optional<char32_t> quote;

  auto end_argument = [&]() -> expected<void, std::string> {
    if (arguments.size() >= kArgumentCountLimit)
      return fail(std::string("Command has too many arguments (maximum 128)."));
    arguments.push_back(std::move(current));
    current.clear();
    started = false;
    return {};
  };

  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t c = next_utf8_character(text, i);
    if (quote) {
      // Only the quote character that opened the group closes it, so "it's" in double quotes keeps
      // its apostrophe.
      if (c == *quote) {
        quote.reset();
        continue;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      started = true;
      continue;
    } else if (is_unicode_white_space(c)) {
      // White space is tested before control characters, so a tab or newline separates arguments
      // instead of being refused.
      if (started) {
        if (auto ended = end_argument(); !ended) return fail(ended.error());
      }
      continue;
    } else if (is_control(c)) {
      return fail(std::string("Command contains a control character."));
    }
    current.append(text.substr(start, i - start));
    // Quotes do not end an argument: a"b c"d becomes the single argument ab cd.
    started = true;
    if (current.size() > kArgumentLimit)
      return fail(std::string("Command argument is too long (maximum 16 KiB)."));
  }
  if (quote) return fail(std::string("Command has an unterminated quote."));
  if (started) {
    if (auto ended = end_argument(); !ended) return fail(ended.error());
  }
  return arguments;
}

}  // namespace velbrin::bridge_launch
