#pragma once

// The records of one outbound HTTP request, free of any client library, so that code which
// builds requests and reads answers can run over whichever transport its program carries.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
  // When set, the answer's body is handed here piece by piece as it arrives instead of being kept
  // in the response (within `body_limit` all the same); returning false stops the transfer.
  std::function<bool(std::string_view)> body_sink;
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
