#include "http_fetch/http_fetch.h"

#include <fmt/format.h>

#include <memory>

#include "http_fetch/curl_library.h"

namespace velbrin::http_fetch {
namespace {

struct BodySink {
  std::string* body;
  const std::function<bool(std::string_view)>* forward;
  std::size_t limit;
  std::size_t received = 0;
  bool overflowed = false;
  bool refused = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  // Returning less than was given stops the transfer.
  if (bytes > sink->limit - sink->received) {
    sink->overflowed = true;
    return 0;
  }
  sink->received += bytes;
  if (*sink->forward) {
    if ((*sink->forward)(std::string_view(data, bytes))) return bytes;
    sink->refused = true;
    return 0;
  }
  sink->body->append(data, bytes);
  return bytes;
}

struct CurlDeleter {
  const CurlLibrary* library;
  void operator()(CURL* curl) const { library->curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  const CurlLibrary* library;
  void operator()(curl_slist* list) const { library->curl_slist_free_all(list); }
};

bool has_header(const HttpRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
      same = lower(key[i]) == lower(name[i]);
    }
    if (same) return true;
  }
  return false;
}

struct Reason {
  long status;
  std::string_view phrase;
};

constexpr Reason kReasons[] = {
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {413, "Payload Too Large"},
    {415, "Unsupported Media Type"},
    {422, "Unprocessable Entity"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
};

}  // namespace

expected<HttpResponse, HttpError> http_fetch(const HttpRequest& request) {
  const auto library = curl_library();
  if (!library) return fail(HttpError{library.error()});
  const CurlLibrary& lib = **library;
  std::unique_ptr<CURL, CurlDeleter> curl(lib.curl_easy_init(), CurlDeleter{&lib});
  if (!curl) return fail(HttpError{"could not start an HTTP client"});
  CURL* handle = curl.get();
  HttpResponse response;
  BodySink sink{&response.body, &request.body_sink, request.body_limit};

  std::unique_ptr<curl_slist, HeaderListDeleter> headers(nullptr, HeaderListDeleter{&lib});
  auto add_header = [&](const std::string& line) {
    curl_slist* grown = lib.curl_slist_append(headers.get(), line.c_str());
    if (grown) {
      (void)headers.release();
      headers.reset(grown);
    }
  };
  for (const auto& [name, value] : request.headers) add_header(name + ": " + value);
  // libcurl adds "Accept: */*" on its own; an empty value removes it.
  if (!has_header(request, "Accept")) add_header("Accept:");
  if (request.body && !has_header(request, "Content-Type")) add_header("Content-Type:");

  char error_text[CURL_ERROR_SIZE] = {};
  lib.curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  lib.curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  lib.curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  lib.curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  lib.curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  lib.curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  lib.curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write_body);
  lib.curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  if (request.body) {
    lib.curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    lib.curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
  if (request.method != "GET" && request.method != "POST") {
    lib.curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "POST" && !request.body) {
    lib.curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
  }

  const CURLcode result = lib.curl_easy_perform(handle);
  if (sink.overflowed) return fail(HttpError{fmt::format("answer exceeds {} bytes", request.body_limit)});
  if (sink.refused) return fail(HttpError{"the answer's receiver stopped the transfer"});
  if (result != CURLE_OK)
    return fail(HttpError{error_text[0] != '\0' ? error_text : lib.curl_easy_strerror(result)});
  lib.curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

std::string http_status_text(long status) {
  for (const Reason& reason : kReasons) {
    if (reason.status == status) return fmt::format("HTTP {} {}", status, reason.phrase);
  }
  return fmt::format("HTTP {} <unknown status code>", status);
}

}  // namespace velbrin::http_fetch
