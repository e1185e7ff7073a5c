/*
 * Decides from a request's head what is to be done with it: a refusal, an API command, a start
 * code exchange or a static file. The checks on host, origin, query and site come before the path
 * is looked at, so they hold for all routes. The first check that fails determines the answer.
 */
#include "orchestrator_web/request_checks.h"

#include "orchestrator_web/bearer.h"
#include "orchestrator_web/response_headers.h"

namespace velbrin::orchestrator_web {
namespace {

// The cast gives bytes above 0x7e their unsigned value whether or not char is signed. Tab is let
// through, DEL is not.
bool visible_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7e)) return false;
  }
  return true;
}

// An absent header equals nothing. The comparison is exact, including case.
bool header_equals(std::optional<std::string_view> value, std::string_view expected) {
  return value && visible_ascii(*value) && *value == expected;
}

}  // namespace

RouteDecision route_request(const RequestHead& head, const WebServerState& state) {
  if (!header_equals(head.host, state.address)) return refusal::kOriginRejected;
  // A request without an Origin header passes; one that has it must match.
  if (head.origin && !header_equals(head.origin, state.expected_origin)) return refusal::kOriginRejected;
  if (head.target.find('?') != std::string_view::npos) return refusal::kInvalidRequest;
  const std::string_view path = head.target.empty() ? std::string_view("/") : head.target;
  // The one cross-site request taken: the browser opening the entry page as a whole tab, which is
  // how the page file the desktop hands it moves on (a file's page is another site).
  const bool opens_entry_page = head.method == "GET" && path == "/" &&
                                head.sec_fetch_mode == std::optional<std::string_view>("navigate") &&
                                head.sec_fetch_dest == std::optional<std::string_view>("document");
  // A cross-site GET of "/" passes only with both navigate and document; an absent Sec-Fetch-Site
  // passes too.
  if (head.sec_fetch_site == std::optional<std::string_view>("cross-site") && !opens_entry_page)
    return refusal::kOriginRejected;
  if (path == "/api") {
    if (head.method != "POST") return refusal::kMethodNotAllowed;
    if (!authorization_matches(head.authorization, state.expected_authorization))
      return refusal::kUnauthorized;
    if (!header_equals(head.content_type, kJsonType)) return refusal::kJsonRequired;
    return ApiRoute{};
  }
  if (path == "/start") {
    if (head.method != "POST") return refusal::kMethodNotAllowed;
    constexpr std::string_view kScheme = "Bearer ";
    if (!head.authorization || !head.authorization->starts_with(kScheme)) return refusal::kUnauthorized;
    // Only the scheme is checked here. The code is a view into the header, possibly empty, for the
    // caller to judge.
    return StartCodeRoute{head.authorization->substr(kScheme.size())};
  }
  if (head.method != "GET") return refusal::kMethodNotAllowed;
  if (auto file = static_file_for_path(path)) return *file;
  return refusal::kNotFound;
}

}  // namespace velbrin::orchestrator_web
