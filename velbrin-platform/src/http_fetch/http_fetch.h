#pragma once

// One outbound HTTP request with a total time-out and a cap on the answer's size. Nothing is
// retried, no redirect is followed (credentials in headers must not travel to another host),
// and no header is added that the caller did not give.

#include <string>

#include "http_fetch/http_types.h"

namespace velbrin::http_fetch {

expected<HttpResponse, HttpError> http_fetch(const HttpRequest& request);

// "HTTP 404 Not Found"; a code without a standard phrase reads "HTTP 599 <unknown status code>".
std::string http_status_text(long status);

}  // namespace velbrin::http_fetch
