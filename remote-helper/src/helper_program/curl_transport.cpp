/*
 * Turns a request into curl configuration text, runs curl with it on standard input, and splits
 * what comes back into body and status. The write-out line in the configuration and the parser
 * depend on each other: the status must follow the last line feed. An HTTP error status such as
 * 404 is still a response, not an error.
 */
#include "helper_program/curl_transport.h"

#include <fmt/format.h>

#include <charconv>

#include "helper_program/child_output.h"

namespace velbrin::helper_program {
namespace {

// A double-quoted value of curl's configuration syntax.
std::string quoted(std::string_view text) {
  // A raw quote or line feed in a value would end it early, and what follows could be read as
  // another option. The value a"b is written as "a\"b".
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string curl_config(const http_fetch::HttpRequest& request) {
  std::string config;
  config += "url = " + quoted(request.url) + "\n";
  config += "request = " + quoted(request.method) + "\n";
  for (const auto& [name, value] : request.headers)
    config += "header = " + quoted(name + ": " + value) + "\n";
  // globoff makes curl take brackets and braces in a URL literally instead of expanding them.
  config += "silent\ngloboff\n";
  // The timeout count is in thousandths of a second: 1500 is written as 1.500.
  config += fmt::format("max-time = {:.3f}\n", static_cast<double>(request.timeout.count()) / 1000.0);
  config += fmt::format("max-filesize = {}\n", request.body_limit);
  config += "write-out = \"\\n%{http_code}\"\n";
  return config;
}

expected<http_fetch::HttpResponse, http_fetch::HttpError> parse_curl_output(std::string_view output,
                                                                            std::size_t body_limit) {
  // Searches from the end because the body may hold line feeds too. In "a", LF, "b", LF, "200" the
  // last one is at index 3, which is also the body's length.
  const std::size_t newline = output.rfind('\n');
  if (newline == std::string_view::npos) return fail(http_fetch::HttpError{"curl gave no status"});
  const std::string_view code = output.substr(newline + 1);
  long status = 0;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
  // curl writes 000 when no answer came.
  if (code.empty() || error != std::errc() || end != code.data() + code.size() || status == 0) {
    return fail(http_fetch::HttpError{"curl gave no status"});
  }
  if (newline > body_limit) return fail(http_fetch::HttpError{"answer exceeds the size limit"});
  return http_fetch::HttpResponse{status, std::string(output.substr(0, newline))};
}

expected<http_fetch::HttpResponse, http_fetch::HttpError> curl_fetch(const http_fetch::HttpRequest& request) {
  if (request.body) return fail(http_fetch::HttpError{"request bodies are not sent through curl"});
  // The body, a line feed and at most a few digits of status.
  constexpr std::size_t kStatusRoom = 16;
  // The extra room lets a body of exactly body_limit bytes through with its status. A slightly
  // larger one is then refused by parse_curl_output, and a much larger one gets curl killed.
  const std::optional<std::string> output = successful_output(
      {"curl", "-q", "--config", "-"}, curl_config(request), request.body_limit + kStatusRoom);
  if (!output) return fail(http_fetch::HttpError{"curl failed"});
  return parse_curl_output(*output, request.body_limit);
}

}  // namespace velbrin::helper_program
