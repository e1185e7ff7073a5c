/*
 * Strictly parses one millisecond value out of a string map, treating every malformed text like a
 * missing one.
 */
#include "helper_program/param_millis.h"

#include <charconv>
#include <limits>

namespace velbrin::helper_program {

std::optional<std::int64_t> param_millis(const std::map<std::string, std::string>& params,
                                         std::string_view key) {
  const auto found = params.find(std::string(key));
  if (found == params.end()) return std::nullopt;
  std::string_view text = found->second;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::uint64_t ms = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
  // The end check refuses trailing text such as "12ms", and from_chars refuses a minus sign for an
  // unsigned type. The range check must come before the signed cast.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() ||
      ms > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(ms);
}

}  // namespace velbrin::helper_program
