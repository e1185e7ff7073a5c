#include "project_view/screen_status.h"

#include <utf8proc.h>

#include "base/unicode_text.h"

namespace velbrin::project_view {

std::optional<std::size_t> interrupt_hint_offset(std::string_view row) {
  std::string lowered(row);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::size_t found = lowered.find("esc to interrupt");
  if (found == std::string::npos) return std::nullopt;
  return found;
}

std::string text_before_hint(std::string_view row, std::size_t hint) {
  std::string_view text = row.substr(0, hint);
  constexpr std::string_view kDot = "\u00b7";
  while (!text.empty()) {
    if (text.back() == ' ' || text.back() == '(') {
      text.remove_suffix(1);
    } else if (text.ends_with(kDot)) {
      text.remove_suffix(kDot.size());
    } else {
      break;
    }
  }
  return std::string(trim_unicode_white_space(text));
}

bool has_alphabetic(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = next_utf8_character(text, at);
    if (c < 0x80) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
      continue;
    }
    const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    if ((category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
        category == UTF8PROC_CATEGORY_NL) {
      return true;
    }
  }
  return false;
}

}  // namespace velbrin::project_view
