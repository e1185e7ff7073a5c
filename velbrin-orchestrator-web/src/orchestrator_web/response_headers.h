#pragma once
// The fixed header set of every answer of the web host, whatever its status or body.

#include <array>
#include <string_view>
#include <utility>

namespace velbrin::orchestrator_web {

inline constexpr std::string_view kJsonType = "application/json";
inline constexpr std::string_view kHtmlType = "text/html; charset=utf-8";
inline constexpr std::string_view kScriptType = "text/javascript; charset=utf-8";
inline constexpr std::string_view kCssType = "text/css; charset=utf-8";
inline constexpr std::string_view kSvgType = "image/svg+xml";

// Only the page's own script, style and API calls; no framing, no forms, no base override.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' data:; "
    "base-uri 'none'; frame-ancestors 'none'; form-action 'none'";

using HeaderPair = std::pair<std::string_view, std::string_view>;

// The five headers in the order they are set, the first carrying the body's media type.
std::array<HeaderPair, 5> security_header_set(std::string_view content_type);

}  // namespace velbrin::orchestrator_web
