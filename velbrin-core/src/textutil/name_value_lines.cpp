/*
 * Builds the text in one pass, keeping the order of the pairs.
 */
#include "textutil/name_value_lines.h"

namespace velbrin::textutil {

std::string format_name_value_lines(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string text;
  for (const auto& [name, value] : pairs) {
    // Even an empty pair adds "=", so only the first pair finds the text empty.
    if (!text.empty()) text += '\n';
    text += name;
    text += '=';
    text += value;
  }
  return text;
}

}  // namespace velbrin::textutil
