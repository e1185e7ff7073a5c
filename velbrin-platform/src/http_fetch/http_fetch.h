#pragma once

// One outbound HTTP request with a total time-out and a cap on the answer's size. Nothing is
// retried, no redirect is followed (credentials in headers must not travel to another host),
// and no header is added that the caller did not give.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.h"

namespace velbrin::http_fetch {

inline constexpr std::size_t kDefaultBodyLimit = 4u << 20;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::optional<std::string> body;
  std::chrono::milliseconds timeout{10'000};
  std::size_t body_limit = kDefaultBodyLimit;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// A transport failure (no connection, TLS, time-out, an answer past the size limit) as text.
struct HttpError {
  std::string message;
  friend bool operator==(const HttpError&, const HttpError&) = default;
};

expected<HttpResponse, HttpError> http_fetch(const HttpRequest& request);

// "HTTP 404 Not Found"; a code without a standard phrase reads "HTTP 599 <unknown status code>".
std::string http_status_text(long status);

inline bool is_success_status(long status) { return status >= 200 && status <= 299; }

}  // namespace velbrin::http_fetch
