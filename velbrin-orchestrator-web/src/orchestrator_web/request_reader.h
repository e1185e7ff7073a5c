#pragma once
// How the host reads a request off a connection: the HTTP parser with the host's limits and the
// head as the checks see it. The host and the fuzz target that feeds it arbitrary bytes share it.

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>

#include "orchestrator_web/request_checks.h"

namespace velbrin::orchestrator_web {

inline constexpr std::uint64_t kBodyLimit = 65'536;

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// Ready for a request head: a body is bounded only once the head has passed the checks.
void prepare_for_head(RequestParser& parser);
// Bounds the body of a head that passed them; false when the head announces a body past the bound,
// which the parser would otherwise reserve whole before reading a byte of it.
[[nodiscard]] bool prepare_for_body(RequestParser& parser);

// The head of the request parsed so far; it views the parser's fields.
RequestHead request_head(const RequestParser& parser);

}  // namespace velbrin::orchestrator_web
