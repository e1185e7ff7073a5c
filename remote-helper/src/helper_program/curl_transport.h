#pragma once

// Outbound HTTP through the host's own curl, so that the helper carries no TLS library. The
// whole request goes to curl as a configuration on its standard input: the command line, which
// every user of the host can read, holds no URL, header or token, and nothing is written to disk.

#include <string>
#include <string_view>

#include "http_fetch/http_types.h"

namespace velbrin::helper_program {

// curl's configuration for the request: silent, no redirects, the answer's status after the body.
std::string curl_config(const http_fetch::HttpRequest& request);

// curl's output for that configuration: the body, a line feed and the status code.
expected<http_fetch::HttpResponse, http_fetch::HttpError> parse_curl_output(std::string_view output,
                                                                            std::size_t body_limit);

// Runs "curl -q --config -" from PATH; the request carries no body.
expected<http_fetch::HttpResponse, http_fetch::HttpError> curl_fetch(const http_fetch::HttpRequest& request);

}  // namespace velbrin::helper_program
