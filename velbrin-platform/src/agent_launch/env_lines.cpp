/*
 * Turns typed text into name and value pairs line by line, keeping their order and repeated names,
 * and leaves the way back to the shared name-value formatter.
 */
#include "agent_launch/env_lines.h"

#include "base/unicode_text.h"
#include "textutil/name_value_lines.h"

namespace velbrin::agent_launch {
namespace {

std::string_view without_quotes(std::string_view value) {
  if (value.size() < 2) return value;
  const char first = value.front();
  // Just one layer comes off, so a value typed as "'a'" keeps its inner single quotes.
  if ((first == '"' || first == '\'') && value.back() == first) return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

EnvPairs parse_env_lines(std::string_view text) {
  EnvPairs pairs;
  while (true) {
    const std::size_t end = text.find('\n');
    // On the last line end is npos, and substr then takes all that is left, so text without a
    // final line feed is read in full.
    const std::string_view line = trim_unicode_white_space(text.substr(0, end));
    if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      const std::string_view name = trim_unicode_white_space(line.substr(0, equals));
      if (!name.empty())
        pairs.emplace_back(name, without_quotes(trim_unicode_white_space(line.substr(equals + 1))));
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return pairs;
}

std::string format_env_lines(const EnvPairs& pairs) { return textutil::format_name_value_lines(pairs); }

}  // namespace velbrin::agent_launch
