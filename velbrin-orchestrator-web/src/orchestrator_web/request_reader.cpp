/*
 * Sets the parser's body limit in two steps and gives the request checks a view of the head. Call
 * prepare_for_head before reading, request_head once the head is parsed, and prepare_for_body
 * before reading the body.
 */
#include "orchestrator_web/request_reader.h"

#include <optional>
#include <string_view>

namespace velbrin::orchestrator_web {
namespace {

namespace http = boost::beast::http;

// A header with an empty value is present and gives an empty view, not nullopt.
std::optional<std::string_view> first_header(const http::fields& fields, http::field field) {
  const auto it = fields.find(field);
  if (it == fields.end()) return std::nullopt;
  return it->value();
}

std::optional<std::string_view> first_header(const http::fields& fields, std::string_view name) {
  const auto it = fields.find(name);
  if (it == fields.end()) return std::nullopt;
  return it->value();
}

}  // namespace

void prepare_for_head(RequestParser& parser) { parser.body_limit(boost::none); }

bool prepare_for_body(RequestParser& parser) {
  const auto announced = parser.content_length();
  // Exactly 65,536 bytes pass. A body without an announced length is held to the limit while it is
  // read.
  if (announced && *announced > kBodyLimit) return false;
  parser.body_limit(kBodyLimit);
  return true;
}

RequestHead request_head(const RequestParser& parser) {
  const auto& request = parser.get();
  // The initialisers are positional and must follow RequestHead's member order.
  return RequestHead{
      request.method_string(),
      request.target(),
      first_header(request, http::field::host),
      first_header(request, http::field::origin),
      first_header(request, "sec-fetch-site"),
      first_header(request, "sec-fetch-mode"),
      first_header(request, "sec-fetch-dest"),
      first_header(request, http::field::authorization),
      first_header(request, http::field::content_type),
  };
}

}  // namespace velbrin::orchestrator_web
