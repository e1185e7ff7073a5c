/*
 * Drives the request parser by hand, with no socket. The order is the one the code needs:
 * prepare_for_head, the bytes of the head, prepare_for_body, then the body. An announced length is
 * judged between head and body, while a chunked body can only be judged as its bytes arrive.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <boost/asio/buffer.hpp>

#include <string>

#include "orchestrator_web/request_reader.h"

namespace velbrin::orchestrator_web {
namespace {

// Parses `head` as the host's head read does and reports whether the body may be read.
bool body_may_follow(const std::string& head) {
  RequestParser parser;
  prepare_for_head(parser);
  boost::beast::error_code ec;
  parser.put(boost::asio::buffer(head), ec);
  EXPECT_FALSE(ec) << ec.message();
  // The decision about the body rests on the header fields, so the whole head has to be parsed
  // first.
  EXPECT_TRUE(parser.is_header_done());
  return prepare_for_body(parser);
}

TEST(RequestReader, ABodyIsTakenOnlyWhenItsAnnouncedLengthIsWithinTheBound) {
  struct Case {
    std::string length_line;
    bool taken;
  };
  // The bound itself is still taken and one byte more is not. A chunked request announces no
  // length, so it passes at this point.
  const Case cases[] = {
      {"Content-Length: 10\r\n", true},
      {"Content-Length: " + std::to_string(kBodyLimit) + "\r\n", true},
      {"Content-Length: " + std::to_string(kBodyLimit + 1) + "\r\n", false},
      // The length that made the parser reserve 60 PB before any limit applied.
      {"Content-Length: 60000000000000000\r\n", false},
      {"Transfer-Encoding: chunked\r\n", true},
  };
  for (const auto& c : cases) {
    const std::string head = "POST /api HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n" + c.length_line + "\r\n";
    EXPECT_EQ(body_may_follow(head), c.taken) << c.length_line;
  }
}

TEST(RequestReader, AChunkedBodyPastTheBoundIsRefusedAsItArrives) {
  RequestParser parser;
  prepare_for_head(parser);
  boost::beast::error_code ec;
  const std::string head = "POST /api HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";
  parser.put(boost::asio::buffer(head), ec);
  ASSERT_TRUE(prepare_for_body(parser));
  // A chunk is its size in hex, a line break, the data and another line break; 10 bytes would
  // start with "a". No closing zero-size chunk is sent, so the error has to come before the body
  // ends.
  const std::string chunk = fmt::format("{:x}\r\n{}\r\n", kBodyLimit + 1, std::string(kBodyLimit + 1, 'x'));
  parser.put(boost::asio::buffer(chunk), ec);
  EXPECT_EQ(ec, boost::beast::http::error::body_limit);
}

}  // namespace
}  // namespace velbrin::orchestrator_web
