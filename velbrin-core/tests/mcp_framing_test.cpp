/*
 * Exercises newline-framed JSON-RPC input and output, from raw bytes to parsed values and back to
 * written lines. The line tests feed a BufferedReader from scripted chunks, so they decide where
 * one read ends and the next begins. The reader tests run the same input through a channel, where
 * good lines arrive as parsed values and bad ones as ready error replies. Socket and pipe tests
 * cover descriptors, and there end of input has to be produced by shutting down or closing the
 * writing end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include <deque>
#include <nlohmann/json.hpp>
#include <thread>

#include "agent_bridge_mcp/mcp_line.h"
#include "agent_bridge_mcp/mcp_reader.h"
#include "agent_bridge_mcp/mcp_tool_error.h"
#include "agent_bridge_mcp/mcp_writer.h"

namespace velbrin::agent_bridge_mcp {
namespace {

// Hands out the given chunks one per read, then end of input.
BufferedReader chunked(std::deque<std::string> chunks, std::size_t capacity = 8192) {
  // The returned reader calls the lambda after this function has ended, so the queue lives in
  // shared state held by the capture.
  auto state = std::make_shared<std::deque<std::string>>(std::move(chunks));
  return BufferedReader(
      [state](std::span<char> into) -> expected<std::size_t, std::error_code> {
        // Zero means end of input, so an empty chunk placed before others would also look like the
        // end.
        if (state->empty()) return 0;
        auto& front = state->front();
        // A chunk larger than the space offered stays at the front, shortened, and is continued by
        // the next read.
        std::size_t n = std::min(front.size(), into.size());
        std::copy_n(front.data(), n, into.data());
        front.erase(0, n);
        if (front.empty()) state->pop_front();
        return n;
      },
      capacity);
}

// Collects lines until a result is neither text nor too long; a read failure therefore ends the
// list just as end of input does.
std::vector<std::string> drain_lines(BufferedReader& reader,
                                     UnfinishedLine unfinished = UnfinishedLine::too_long) {
  std::vector<std::string> out;
  for (;;) {
    auto line = read_mcp_line(reader, unfinished);
    if (auto* text = std::get_if<McpLineText>(&line)) {
      out.push_back(text->bytes);
    } else if (std::holds_alternative<McpLineTooLong>(line)) {
      out.push_back("<too long>");
    } else {
      return out;
    }
  }
}

TEST(McpLine, FrameBoundCountsTheLineFeed) {
  // With its line feed the first line is exactly kMcpFrameLimit bytes and passes; the second is
  // one byte more. "next" coming out whole shows that an overlong line is skipped through its line
  // feed.
  std::string fits(kMcpFrameLimit - 1, 'a');
  std::string over(kMcpFrameLimit, 'b');
  auto reader = chunked({fits + "\n" + over + "\nnext\n"}, 4096);
  auto lines = drain_lines(reader);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], fits + "\n");
  EXPECT_EQ(lines[1], "<too long>");
  EXPECT_EQ(lines[2], "next\n");
}

TEST(McpLine, AssemblesAcrossReadsAndSplitsWithinOne) {
  // The second chunk ends the first line, holds the whole second and starts the third. A carriage
  // return stays in the text.
  auto reader = chunked({"{\"a\"", ":1}\n{\"b\":2}\r\n{\"c\"", ":3}\n"});
  EXPECT_EQ(drain_lines(reader), (std::vector<std::string>{"{\"a\":1}\n", "{\"b\":2}\r\n", "{\"c\":3}\n"}));
}

TEST(McpLine, UnfinishedLastLineIsReportedAsTooLong) {
  auto reader = chunked({"{\"a\":1}\n{\"jsonrpc\""});
  EXPECT_EQ(drain_lines(reader), (std::vector<std::string>{"{\"a\":1}\n", "<too long>"}));
  // drain_lines has already consumed one end of input, so this checks that asking again gives the
  // same answer.
  EXPECT_TRUE(std::holds_alternative<McpEndOfInput>(read_mcp_line(reader)));
}

TEST(McpLine, UnfinishedLastLineIsTextWhenAskedAndItFits) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  const std::string fits(kMcpFrameLimit, 'c');  // no line feed to count
  // Without a line feed the text may fill all kMcpFrameLimit bytes, and one more makes it too
  // long. Empty input gives no line at all, not an empty one.
  const Case cases[] = {
      {"{\"a\":1}\n{\"b\"", {"{\"a\":1}\n", "{\"b\""}},
      {fits, {fits}},
      {fits + "c", {"<too long>"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    auto reader = chunked({c.input}, 4096);
    EXPECT_EQ(drain_lines(reader, UnfinishedLine::text), c.lines) << c.input.substr(0, 16);
    EXPECT_TRUE(std::holds_alternative<McpEndOfInput>(read_mcp_line(reader, UnfinishedLine::text)));
  }
}

TEST(McpLine, BlankLinesAreOnlySpacingCharacters) {
  // An empty string counts as blank, and so does a form feed; a vertical tab below does not.
  for (const std::string line : {"", "\n", " \t\f\r\n", "   "}) EXPECT_TRUE(is_blank_line(line)) << line;
  for (const std::string line : {"\v\n", "x\n", " {}\n"}) EXPECT_FALSE(is_blank_line(line)) << line;
}

TEST(McpLine, ReadFailureIsReported) {
  BufferedReader reader(
      [](std::span<char>) -> expected<std::size_t, std::error_code> {
        return fail(std::make_error_code(std::errc::io_error));
      },
      16);
  auto line = read_mcp_line(reader);
  ASSERT_TRUE(std::holds_alternative<McpReadFailed>(line));
  EXPECT_EQ(std::get<McpReadFailed>(line).error, std::make_error_code(std::errc::io_error));
}

TEST(McpValue, ParseRules) {
  struct Case {
    std::string text;
    bool ok;
  };
  // Nesting is accepted at 128 levels and refused at 129.
  std::string deep_ok = std::string(128, '[') + std::string(128, ']');
  std::string deep_bad = std::string(129, '[') + std::string(129, ']');
  // Spaces, tabs and line endings may follow the value, but a second value or a form feed may not,
  // although is_blank_line accepts a form feed.
  const Case cases[] = {
      {"{\"a\":1}\r\n", true},  {"{\"a\":1} \t\n", true}, {"{\"a\":1}{\"b\":2}\n", false},
      {"{\"a\":1} x\n", false}, {"{\"a\":1}\f\n", false}, {deep_ok + "\n", true},
      {deep_bad + "\n", false}, {"[\"[[[[\"]\n", true},   {"{\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_mcp_value(c.text).has_value(), c.ok) << c.text;
}

std::vector<McpInbound> run_reader_over(std::deque<std::string> chunks) {
  auto reader = chunked(std::move(chunks));
  McpInboundChannel channel(kMcpChannelCapacity);
  std::vector<McpInbound> out;
  // The consumer runs before the reader starts, so items are taken while others are still being
  // posted. Its loop ends when receive() comes back empty, and out may be read only after the
  // join.
  std::jthread consumer([&] {
    while (auto item = channel.receive()) out.push_back(std::move(*item));
  });
  run_mcp_reader(reader, channel);
  consumer.join();
  return out;
}

std::string reply_text(const McpInbound& item) { return std::get<McpReply>(item).response.dump(); }

TEST(McpReader, PostsValuesAndReadyReplies) {
  // The two blank lines post nothing. The other six inputs give one item each, in order, including
  // the unfinished last line, which gets the same reply as an oversized one.
  auto items = run_reader_over({"\n  \t\r\n{\"id\":1}\nnot json\n" + std::string(kMcpFrameLimit, 'x') +
                                "\n{\"id\":\"big\",\"params\":\"" + std::string(kMcpFrameLimit, 'y') +
                                "\"}\n[2]\n{\"open\":"});
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(std::get<McpParsed>(items[0]).value, nlohmann::json({{"id", 1}}));
  EXPECT_EQ(reply_text(items[1]),
            R"({"error":{"code":-32700,"message":"invalid JSON-RPC input"},"id":null,"jsonrpc":"2.0"})");
  EXPECT_EQ(
      reply_text(items[2]),
      R"({"error":{"code":-32600,"message":"MCP input frame exceeds limit"},"id":null,"jsonrpc":"2.0"})");
  // The id stands before the oversized params, so the reply can still carry it; the line of x's
  // has none and gets null.
  EXPECT_EQ(
      reply_text(items[3]),
      R"({"error":{"code":-32600,"message":"MCP input frame exceeds limit"},"id":"big","jsonrpc":"2.0"})");
  EXPECT_EQ(std::get<McpParsed>(items[4]).value, nlohmann::json::array({2}));
  EXPECT_EQ(reply_text(items[5]), reply_text(items[2]));
}

TEST(McpReader, StopsWhenTheReceiverHasGone) {
  int fds[2];
  // The other end stays open and silent during the call, so a reader that turned to the socket
  // would block instead of returning.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  McpInboundChannel channel(kMcpChannelCapacity);
  channel.close_receiver();
  BufferedReader reader(socket_read_source(fds[0]), 64);
  reader.preload("{\"left\":\"over\"}\n");
  // The first parsed value cannot be posted: the thread stops without reading the socket.
  run_mcp_socket_reader(fds[0], reader, channel);
  EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);  // closed by the reader
  ::close(fds[1]);
}

TEST(McpReader, SocketPreloadIsConsumedFirst) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  McpInboundChannel channel(kMcpChannelCapacity);
  BufferedReader reader(socket_read_source(fds[0]), 64);
  reader.preload("{\"a\":");
  std::string rest = "1}\n{\"b\":2}\n";
  // The preload holds the first half of a line and the socket the rest, so the first value parses
  // only if the two are joined in that order. The shutdown that follows lets the reader see end of
  // input while fds[1] is still open.
  ASSERT_EQ(::write(fds[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::shutdown(fds[1], SHUT_WR);
  // Declared after the reader and channel it uses, this thread is joined before they are
  // destroyed.
  std::jthread reading([&] { run_mcp_socket_reader(fds[0], reader, channel); });
  std::vector<nlohmann::json> values;
  while (auto item = channel.receive()) values.push_back(std::get<McpParsed>(*item).value);
  EXPECT_EQ(values, (std::vector<nlohmann::json>{{{"a", 1}}, {{"b", 2}}}));
  ::close(fds[1]);
}

// Returns the bytes write_mcp_response puts into a pipe. A thread drains the pipe meanwhile, since
// a message larger than the pipe's buffer would otherwise block the write forever.
std::string written_through(const nlohmann::json& message) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  McpWriter writer(fds[1]);
  std::string out;
  std::jthread reading([&] {
    char buffer[65536];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(write_mcp_response(writer, message).has_value());
  ::close(fds[1]);
  // Closing the write end makes read() return 0 and ends the loop; out belongs to the thread until
  // this join.
  reading.join();
  ::close(fds[0]);
  return out;
}

TEST(McpWriter, WritesSortedCompactLineAndReplacesOversizedMessages) {
  EXPECT_EQ(written_through({{"jsonrpc", "2.0"}, {"id", 3}, {"result", {{"b", 1}, {"a", 2}}}}),
            "{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{\"a\":2,\"b\":1}}\n");
  // {"s":"..."} is 8 bytes of framing around the text.
  std::string exact(kMcpResponseLimit - 8, 'x');
  // The message is exactly kMcpResponseLimit bytes and the line feed comes on top, so here, unlike
  // on input, it is not counted.
  EXPECT_EQ(written_through({{"s", exact}}).size(), kMcpResponseLimit + 1);
  // The replacement error has a null id even though the message carried 9.
  EXPECT_EQ(written_through({{"id", 9}, {"s", exact + "x"}}),
            R"({"error":{"code":-32603,"message":"MCP response exceeds limit"},"id":null,"jsonrpc":"2.0"})"
            "\n");
}

TEST(McpWriter, WriteFailureIsReportedAsText) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  McpWriter writer(fds[1]);
  // Writing to a pipe with no reader raises SIGPIPE, which by default ends the process; ignored,
  // the write fails with an error instead.
  signal(SIGPIPE, SIG_IGN);
  auto result = write_mcp_response(writer, {{"a", 1}});
  ASSERT_FALSE(result.has_value());
  // Only the prefix is compared, leaving the wording after it open.
  EXPECT_EQ(result.error().rfind("MCP stdout write failed: ", 0), 0u);
  ::close(fds[1]);
}

TEST(McpToolError, ResultCarriesEscapedCode) {
  // A tool error is an ordinary result with isError set, and its text is itself serialized JSON,
  // hence the doubled escaping.
  EXPECT_EQ(
      mcp_text_tool_result(4, "unavailable").dump(),
      R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"{\"error\":\"unavailable\"}","type":"text"}],"isError":true}})");
  // Parsing the text again must give back the quote and backslash unchanged.
  auto text = mcp_text_tool_result("x", "a\"b\\c")["result"]["content"][0]["text"].get<std::string>();
  EXPECT_EQ(nlohmann::json::parse(text)["error"], "a\"b\\c");
}

TEST(McpToolError, MetaCheck) {
  EXPECT_TRUE(meta_absent_or_object(nlohmann::json::object()));
  EXPECT_TRUE(meta_absent_or_object({{"_meta", nlohmann::json::object()}}));
  // A null _meta is present but not an object, so it fails where a missing one passes.
  EXPECT_FALSE(meta_absent_or_object({{"_meta", nullptr}}));
  EXPECT_FALSE(meta_absent_or_object({{"_meta", "x"}}));
}

}  // namespace
}  // namespace velbrin::agent_bridge_mcp
