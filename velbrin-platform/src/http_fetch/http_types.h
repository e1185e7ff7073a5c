#pragma once

// The records of one outbound HTTP request, free of any client library, so that code which
// builds requests and reads answers can run over whichever transport its program carries.

#include <chrono>
#include <cstddef>
#include <functional>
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

using HttpTransport = std::function<expected<HttpResponse, HttpError>(const HttpRequest&)>;

inline bool is_success_status(long status) { return status >= 200 && status <= 299; }

}  // namespace velbrin::http_fetch
