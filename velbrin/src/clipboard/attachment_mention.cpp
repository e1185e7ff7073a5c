/*
 * Joins the non-empty references in their given order and adds the outer spaces last: {"a", "",
 * "b"} gives " @a @b ".
 */
#include "clipboard/attachment_mention.h"

namespace velbrin::clipboard {

std::string attachment_mention_text(std::span<const std::string> references) {
  std::string joined;
  for (const std::string& reference : references) {
    if (reference.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += '@' + reference;
  }
  if (joined.empty()) return joined;
  return ' ' + joined + ' ';
}

}  // namespace velbrin::clipboard
