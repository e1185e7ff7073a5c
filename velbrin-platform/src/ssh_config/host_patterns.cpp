#include "ssh_config/host_patterns.h"

namespace velbrin::ssh_config {
namespace {

// Walks both texts once, going back only to just after the last "*" seen, so a long pattern
// of many stars takes time in proportion to the two lengths' product at worst.
bool wildcard_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool is_concrete_host(std::string_view pattern) {
  return !pattern.empty() && pattern.find_first_of("*?!") == std::string_view::npos;
}

bool host_patterns_match(std::span<const std::string> patterns, std::string_view host) {
  bool matched = false;
  for (const std::string& pattern : patterns) {
    const bool negated = pattern.starts_with('!');
    if (!wildcard_match(negated ? std::string_view(pattern).substr(1) : pattern, host)) continue;
    if (negated) return false;
    matched = true;
  }
  return matched;
}

}  // namespace velbrin::ssh_config
