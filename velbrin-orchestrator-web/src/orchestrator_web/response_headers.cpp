/*
 * Builds the header set from string views without copying, so the text behind `content_type` must
 * outlive the use of the returned array.
 */
#include "orchestrator_web/response_headers.h"

namespace velbrin::orchestrator_web {

std::array<HeaderPair, 5> security_header_set(std::string_view content_type) {
  return {{
      {"content-type", content_type},
      {"cache-control", "no-store"},
      {"x-content-type-options", "nosniff"},
      {"referrer-policy", "no-referrer"},
      {"content-security-policy", kContentSecurityPolicy},
  }};
}

}  // namespace velbrin::orchestrator_web
