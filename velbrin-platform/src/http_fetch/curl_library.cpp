#include "http_fetch/curl_library.h"

#include <fmt/format.h>

namespace velbrin::http_fetch {
namespace {

// The ABI the headers we build against describe.
constexpr const char* kSoname = "libcurl.so.4";

expected<CurlLibrary, std::string> open_curl() {
  auto loaded = os::load_library<CurlLibrary>(kSoname, [](CurlLibrary& library) {
    return std::vector<os::LibrarySymbol>{VELBRIN_CURL_FUNCTIONS(VELBRIN_LIBRARY_SYMBOL)};
  });
  if (!loaded) return loaded;
  if (const CURLcode result = loaded->curl_global_init(CURL_GLOBAL_DEFAULT); result != CURLE_OK)
    return fail(fmt::format("{} did not start: {}", kSoname, loaded->curl_easy_strerror(result)));
  return loaded;
}

}  // namespace

expected<const CurlLibrary*, std::string> curl_library() {
  static const expected<CurlLibrary, std::string> opened = open_curl();
  if (!opened) return fail(opened.error());
  return &*opened;
}

}  // namespace velbrin::http_fetch
