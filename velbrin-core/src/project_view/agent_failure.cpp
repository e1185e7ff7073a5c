/*
 * Lowercases the error text once and reads it twice, first for a three-digit status after a
 * marker, then for key words. The status sets a provisional class, and the first key word that
 * matches replaces it. The status itself stays in the result either way, so a caller can see a
 * number whose own class was overruled.
 */
#include "project_view/agent_failure.h"

#include <string>

namespace velbrin::project_view {
namespace {

struct Key {
  std::string_view text;
  AgentFailureClass failure_class;
};

// Table order is the priority, wherever the words stand in the text: one with both "timeout" and
// "quota" is Quota. Entries must be in lower case, because they are searched for in the lowered
// text.
constexpr Key kKeys[] = {
    {"overloaded", AgentFailureClass::Overloaded}, {"\u989d\u5ea6", AgentFailureClass::Quota},
    {"quota", AgentFailureClass::Quota},           {"usage limit", AgentFailureClass::Quota},
    {"rate limit", AgentFailureClass::Quota},      {"insufficient", AgentFailureClass::Quota},
    {"network", AgentFailureClass::Network},       {"connection", AgentFailureClass::Network},
    {"timeout", AgentFailureClass::Network},       {"econnreset", AgentFailureClass::Network},
    {"fetch failed", AgentFailureClass::Network},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::uint16_t> status_after_marker(std::string_view lowered) {
  constexpr std::string_view kMarker = "api error:";
  const std::size_t marker = lowered.find(kMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  std::size_t at = marker + kMarker.size();
  while (at < lowered.size() && !is_digit(lowered[at])) ++at;
  // The length test comes first so that the two digit reads stay in range. "api error: 529" gives
  // 529, while "api error: 52" gives no status.
  if (at + 3 > lowered.size() || !is_digit(lowered[at + 1]) || !is_digit(lowered[at + 2]))
    return std::nullopt;
  return static_cast<std::uint16_t>((lowered[at] - '0') * 100 + (lowered[at + 1] - '0') * 10 +
                                    (lowered[at + 2] - '0'));
}

AgentFailureClass class_of_status(std::optional<std::uint16_t> status) {
  if (!status) return AgentFailureClass::Other;
  switch (*status) {
    case 529:
      return AgentFailureClass::Overloaded;
    case 401:
    case 403:
    case 429:
      return AgentFailureClass::Quota;
    case 500:
    case 502:
    case 503:
      return AgentFailureClass::ServerError;
    default:
      return AgentFailureClass::Other;
  }
}

}  // namespace

AgentFailure classify_agent_failure(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  AgentFailure failure;
  failure.status = status_after_marker(lowered);
  failure.failure_class = class_of_status(failure.status);
  for (const Key& key : kKeys) {
    if (lowered.find(key.text) != std::string::npos) {
      failure.failure_class = key.failure_class;
      break;
    }
  }
  return failure;
}

}  // namespace velbrin::project_view
