#pragma once
// The checks every request passes before anything is served, in their fixed order. Pure: they
// look only at the request head and the host's state.

#include <optional>
#include <string_view>
#include <variant>

#include "orchestrator_web/server_state.h"
#include "orchestrator_web/web_assets.h"

namespace velbrin::orchestrator_web {

struct RequestHead {
  std::string_view method;
  std::string_view target;
  // The first value of each header, or none when the request does not carry it.
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> sec_fetch_site;
  std::optional<std::string_view> sec_fetch_mode;
  std::optional<std::string_view> sec_fetch_dest;
  std::optional<std::string_view> authorization;
  std::optional<std::string_view> content_type;
};

struct Refusal {
  int status = 0;
  std::string_view code;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// Checks passed: run one API command (its body still to be read) ...
struct ApiRoute {};
// ... or exchange the start code the page was opened with for the key.
struct StartCodeRoute {
  std::string_view code;
};

using RouteDecision = std::variant<Refusal, ApiRoute, StartCodeRoute, StaticFile>;

// Everything up to taking a permit; the body checks follow in the host.
RouteDecision route_request(const RequestHead& head, const WebServerState& state);

namespace refusal {
inline constexpr Refusal kOriginRejected{403, "origin_rejected"};
inline constexpr Refusal kInvalidRequest{400, "invalid_request"};
inline constexpr Refusal kMethodNotAllowed{405, "method_not_allowed"};
inline constexpr Refusal kUnauthorized{401, "unauthorized"};
inline constexpr Refusal kJsonRequired{415, "json_required"};
inline constexpr Refusal kBusy{503, "busy"};
inline constexpr Refusal kRequestTimeout{408, "request_timeout"};
inline constexpr Refusal kTooLarge{413, "too_large"};
inline constexpr Refusal kNotFound{404, "not_found"};
inline constexpr Refusal kResponseUnavailable{500, "response_unavailable"};
}  // namespace refusal

}  // namespace velbrin::orchestrator_web
