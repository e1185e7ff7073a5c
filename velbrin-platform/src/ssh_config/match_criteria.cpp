#include "ssh_config/match_criteria.h"

#include <vector>

#include "ssh_config/host_patterns.h"
#include "textutil/utf32.h"

namespace velbrin::ssh_config {
namespace {

std::vector<std::string> pattern_list(std::string_view list, bool lower) {
  std::vector<std::string> patterns;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string pattern(list.substr(start, comma - start));
    patterns.push_back(lower ? textutil::ascii_lower(pattern) : std::move(pattern));
    start = comma + 1;
  }
  return patterns;
}

// Host names match in any case; user names exactly.
bool list_matches(std::string_view list, std::string_view value, bool host) {
  return host_patterns_match(pattern_list(list, host),
                             host ? textutil::ascii_lower(std::string(value)) : value);
}

}  // namespace

bool match_applies(std::span<const std::string> words, const MatchSubject& subject) {
  if (words.empty()) return false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string criterion = textutil::ascii_lower(words[i]);
    const bool negated = criterion.starts_with('!');
    if (negated) criterion.erase(0, 1);
    if (criterion == "all") {
      if (negated) return false;
      continue;
    }
    if (i + 1 == words.size()) return false;  // every other criterion takes an argument
    const std::string_view argument = words[++i];
    bool matched = false;
    if (criterion == "host") {
      matched = list_matches(argument, subject.host, true);
    } else if (criterion == "originalhost") {
      matched = list_matches(argument, subject.original_host, true);
    } else if (criterion == "user") {
      matched = list_matches(argument, subject.user, false);
    } else if (criterion == "localuser") {
      matched = list_matches(argument, subject.local_user, false);
    } else {
      return false;
    }
    if (matched == negated) return false;
  }
  return true;
}

}  // namespace velbrin::ssh_config
