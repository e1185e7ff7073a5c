#pragma once

// libcurl, and the network and TLS libraries it brings (some 3 MB resident once mapped), opened
// with the first request rather than at start-up: a session that never fetches never maps them.

#include <curl/curl.h>

#include <string>

#include "base/expected.h"
#include "os/shared_library.h"

namespace velbrin::http_fetch {

// clang-format off
#define VELBRIN_CURL_FUNCTIONS(X) \
  X(curl_global_init)             \
  X(curl_easy_init)               \
  X(curl_easy_cleanup)            \
  X(curl_easy_setopt)             \
  X(curl_easy_perform)            \
  X(curl_easy_getinfo)            \
  X(curl_easy_strerror)           \
  X(curl_slist_append)            \
  X(curl_slist_free_all)
// clang-format on

struct CurlLibrary {
  VELBRIN_CURL_FUNCTIONS(VELBRIN_LIBRARY_FUNCTION)
};

// Opened and initialised once for the process; the text says why it could not be.
expected<const CurlLibrary*, std::string> curl_library();

}  // namespace velbrin::http_fetch
