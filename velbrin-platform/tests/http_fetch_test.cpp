/*
 * Runs http_fetch against a stub server in the same process and checks both ends: the response the
 * caller gets and the raw request text the server recorded. A refused or failed request comes back
 * as an empty result with an error message, so the tests check the result before they read a
 * status or body. The last HttpFetch test checks when libcurl is mapped into the process.
 */
#include "http_fetch/http_fetch.h"

#include <gtest/gtest.h>

#include "library_first_use.h"
#include "testing/http_stub_server.h"

namespace velbrin::http_fetch {
namespace {

using http_test::HttpStubServer;

TEST(HttpFetch, SendsOnlyTheGivenHeaders) {
  HttpStubServer server(200, R"({"ok":true})");
  HttpRequest request;
  request.url = server.url("/path?q=1");
  request.headers = {{"Authorization", "Bearer k"}};
  const auto response = http_fetch(request);
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, R"({"ok":true})");
  const std::string sent = server.requests().at(0);
  EXPECT_TRUE(sent.starts_with("GET /path?q=1 HTTP/1.1\r\n")) << sent;
  EXPECT_NE(sent.find("Authorization: Bearer k\r\n"), std::string::npos);
  // libcurl adds an Accept header of its own unless told otherwise, so its absence shows that the
  // default is suppressed.
  EXPECT_EQ(sent.find("Accept:"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("User-Agent:"), std::string::npos) << sent;
}

TEST(HttpFetch, PostsABody) {
  HttpStubServer server(201, "");
  HttpRequest request{"POST", server.url("/x"), {{"Content-Type", "application/json"}}, R"({"a":1})"};
  const auto response = http_fetch(request);
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 201);
  const std::string sent = server.requests().at(0);
  EXPECT_TRUE(sent.starts_with("POST /x ")) << sent;
  // The body must follow the blank line that ends the headers, byte for byte and with nothing
  // after it.
  EXPECT_TRUE(sent.ends_with("\r\n\r\n{\"a\":1}")) << sent;
}

TEST(HttpFetch, FailuresAreValues) {
  HttpStubServer slow(200, "late", std::chrono::milliseconds(600));
  HttpRequest request;
  request.url = slow.url();
  // The limit of 100 ms runs out well before the 600 ms of the slow server.
  request.timeout = std::chrono::milliseconds(100);
  EXPECT_FALSE(http_fetch(request));

  HttpStubServer big(200, std::string(100000, 'x'));
  // Starting from a fresh request drops the 100 ms timeout, so the size limit alone decides this
  // case.
  request = HttpRequest{};
  request.url = big.url();
  request.body_limit = 1000;
  const auto oversized = http_fetch(request);
  ASSERT_FALSE(oversized);
  EXPECT_EQ(oversized.error().message, "answer exceeds 1000 bytes");

  request = HttpRequest{};
  // This file normally exists on Linux, so the request would succeed if schemes other than HTTP
  // were let through.
  request.url = "file:///etc/passwd";
  EXPECT_FALSE(http_fetch(request));
}

// The HTTP library is not mapped at start-up, only once a request needs it, and it serves that
// request.
TEST(HttpFetch, LoadsItsLibraryWithTheFirstRequest) {
  const std::string seen = test_support::mapped_around_first_use("libcurl.so.4", [] {
    HttpStubServer server(200, "answer");
    HttpRequest request;
    request.url = server.url("/");
    const auto response = http_fetch(request);
    return response ? response->body : "failed: " + response.error().message;
  });
  EXPECT_EQ(seen, "unmapped answer mapped");
}

TEST(HttpStatusText, StandardPhrases) {
  EXPECT_EQ(http_status_text(401), "HTTP 401 Unauthorized");
  EXPECT_EQ(http_status_text(502), "HTTP 502 Bad Gateway");
  EXPECT_EQ(http_status_text(599), "HTTP 599 <unknown status code>");
}

}  // namespace
}  // namespace velbrin::http_fetch
