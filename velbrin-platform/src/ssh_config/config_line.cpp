#include "ssh_config/config_line.h"

#include <algorithm>

#include "textutil/utf32.h"

namespace velbrin::ssh_config {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\f";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    if (text[i] == '#') break;
    std::string word;
    char quote = 0;
    for (; i < text.size() && (quote != 0 || !is_blank(text[i])); ++i) {
      const char c = text[i];
      const bool escapable =
          i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\'' || text[i + 1] == '\\' ||
                                  (quote == 0 && text[i + 1] == ' '));
      if (c == '\\' && escapable) {
        word += text[++i];
      } else if (quote == 0 && (c == '"' || c == '\'')) {
        quote = c;
      } else if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace

std::optional<ConfigLine> split_config_line(std::string_view line) {
  const auto first = line.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos || line[first] == '#') return std::nullopt;
  line = line.substr(first, line.find_last_not_of(kWhiteSpace) + 1 - first);
  const auto keyword_end = std::min(line.find_first_of(" \t="), line.size());
  ConfigLine out;
  out.keyword = textutil::ascii_lower(line.substr(0, keyword_end));
  std::string_view rest = line.substr(keyword_end);
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (rest.starts_with('=')) rest.remove_prefix(1);
  out.words = split_words(rest);
  return out;
}

}  // namespace velbrin::ssh_config
