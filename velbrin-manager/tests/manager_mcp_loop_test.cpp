// The framed loop's reply bound and id handling, with a handler whose reply size the test picks.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "manager_mcp/framed_server.h"
#include "manager_mcp/mcp_responses.h"

namespace velbrin::manager {
namespace {

using json = nlohmann::json;

// Hands out input piece by piece: with 10 bytes and room for 4 it returns 4, 4, 2 and then 0,
// which marks the end. The function keeps its own position but refers to input, so the string must
// outlive the reader.
agent_bridge_mcp::BufferedReader::ReadFn string_source(const std::string& input) {
  return [&input,
          position = std::size_t{0}](std::span<char> into) mutable -> expected<std::size_t, std::error_code> {
    const std::size_t count = std::min(into.size(), input.size() - position);
    std::copy_n(input.data() + position, count, into.data());
    position += count;
    return count;
  };
}

// Runs the loop over `input` and returns everything it wrote.
std::string serve(const std::string& input, const ManagerMcpHandler& handler) {
  agent_bridge_mcp::BufferedReader reader(string_source(input), 4096);
  // The writer below refers to this local string, so the loop must have finished its writing by
  // the time it returns.
  std::string output;
  auto done = run_framed_mcp_server(
      reader,
      [&](std::string_view line) -> expected<void, std::string> {
        output.append(line);
        return {};
      },
      handler);
  EXPECT_TRUE(done) << (done ? "" : done.error());
  return output;
}

// A reply whose JSON text is exactly `size` bytes long.
ManagerMcpHandler reply_of_size(std::size_t size) {
  return [size](ManagerMcpSession&, const json& id, const std::string&, const json*) {
    // Measures the reply with an empty result; each x then adds exactly one byte, as it needs no
    // escape. For id 7 the frame is 36 bytes, so a size of 100 takes 64 letters. A size smaller
    // than the frame would wrap around, so callers must ask for more.
    const std::size_t frame = write_jsonrpc_response(id, "").dump().size();
    return write_jsonrpc_response(id, std::string(size - frame, 'x'));
  };
}

TEST(ManagerMcpLoop, RepliesUpToTheBoundAreWrittenAndLargerOnesReplaced) {
  const std::string request = R"({"jsonrpc":"2.0","id":7,"method":"x"})"
                              "\n";
  // The bound includes the line feed: kFramedResponseLimit - 1 bytes of JSON and one LF just fit.
  // One more byte of JSON, and the reply is replaced by an error that keeps the request's id.
  const std::string below = serve(request, reply_of_size(kFramedResponseLimit - 1));
  EXPECT_EQ(below.size(), kFramedResponseLimit);
  EXPECT_EQ(below.back(), '\n');
  EXPECT_EQ(
      serve(request, reply_of_size(kFramedResponseLimit)),
      "{\"error\":{\"code\":-32000,\"message\":\"Response exceeds limit\"},\"id\":7,\"jsonrpc\":\"2.0\"}\n");
}

// The same reply with its result already written.
ManagerMcpHandler written_of_size(std::size_t size) {
  return [size](ManagerMcpSession&, const json& id, const std::string&, const json*) -> McpReply {
    // The frame already counts the two quotes of the empty result. The written text brings its own
    // quotes, so the total is again exactly size.
    const std::size_t frame = write_jsonrpc_response(id, "").dump().size();
    return WrittenResponse{id,
                           std::make_shared<const std::string>("\"" + std::string(size - frame, 'x') + "\"")};
  };
}

TEST(ManagerMcpLoop, WrittenRepliesAreTheTreesBytesUnderTheSameBound) {
  const std::string request = R"({"jsonrpc":"2.0","id":"a","method":"x"})"
                              "\n";
  // Covers a small reply, the largest that fits and the first that is replaced. At the last size
  // both forms must end in the same error line.
  for (const std::size_t size : {std::size_t{100}, kFramedResponseLimit - 1, kFramedResponseLimit})
    EXPECT_EQ(serve(request, written_of_size(size)), serve(request, reply_of_size(size))) << size;
}

TEST(ManagerMcpLoop, WrittenToolResultsAreTheTreesBytes) {
  // The third text holds control bytes with and without a short escape. The space after \x7f is
  // needed, because the hex escape would otherwise take in the e of end.
  const std::string texts[] = {"", R"({"view_version":1,"data":{"name":"a \"b\" \\ c"}})",
                               "controls \x01\x08\t\n\x0b\x0c\r\x1f\x7f end",
                               "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80 /"};
  for (const std::string& text : texts) {
    const auto written = written_tool_result(text);
    ASSERT_TRUE(written) << text;
    // The tree's own output is the reference, so the hand-written form must match it in key order
    // and escapes, byte for byte.
    EXPECT_EQ(*written, mcp_json_tool_result(1, text)["result"].dump()) << text;
  }
  // A lead byte without its continuation byte, then an encoded surrogate: neither is valid UTF-8,
  // so no result is written. Callers must test for this before using the text.
  EXPECT_FALSE(written_tool_result("\xc3("));
  EXPECT_FALSE(written_tool_result("\xed\xa0\x80"));
}

TEST(ManagerMcpLoop, IdsAreKeptApartByTypeAndOnlyHandledRequestsUseThem) {
  int handled = 0;
  const ManagerMcpHandler count = [&](ManagerMcpSession&, const json& id, const std::string&, const json*) {
    ++handled;
    return write_jsonrpc_response(id, json::object());
  };
  // The empty method makes the first request invalid, and its id 1 stays free for the second. The
  // string "1" is a different id from the number 1, the repeated number is refused, and an empty
  // string is a valid id.
  const std::string output = serve(R"({"jsonrpc":"2.0","id":1,"method":""})"
                                   "\n"
                                   R"({"jsonrpc":"2.0","id":1,"method":"a"})"
                                   "\n"
                                   R"({"jsonrpc":"2.0","id":"1","method":"a"})"
                                   "\n"
                                   R"({"jsonrpc":"2.0","id":1,"method":"a"})"
                                   "\n"
                                   R"({"jsonrpc":"2.0","id":"","method":"a"})"
                                   "\n",
                                   count);
  // The handler ran for the number 1, the string "1" and the empty string; the two refused
  // requests did not reach it.
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(
      output,
      "{\"error\":{\"code\":-32600,\"message\":\"Invalid request\"},\"id\":1,\"jsonrpc\":\"2.0\"}\n"
      "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
      "{\"id\":\"1\",\"jsonrpc\":\"2.0\",\"result\":{}}\n"
      "{\"error\":{\"code\":-32600,\"message\":\"Request ID already used\"},\"id\":1,\"jsonrpc\":\"2.0\"}\n"
      "{\"id\":\"\",\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

ManagerMcpHandler answer_every_request() {
  return [](ManagerMcpSession&, const json& id, const std::string&, const json*) {
    return write_jsonrpc_response(id, json::object());
  };
}

std::string request_line(std::size_t id) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"a"})" + "\n";
}

// A session is not worn out by the number of its requests; only an id still remembered is refused.
TEST(ManagerMcpLoop, TwentyThousandRequestsAreAllAnswered) {
  std::string input;
  for (std::size_t i = 0; i < 20000; ++i) input += request_line(i);
  // This id was used by the request just before, so it is still remembered and must be refused.
  input += request_line(19999);
  input += request_line(0);  // long out of the window of recent ids
  const std::string output = serve(input, answer_every_request());
  std::size_t results = 0;
  std::size_t position = 0;
  while ((position = output.find(R"("result":{})", position)) != std::string::npos) {
    ++results;
    // Steps past the start of this match, or find would return the same place for ever.
    ++position;
  }
  // 20000 first uses and the second use of id 0; the repeat of 19999 gives an error and is not
  // counted.
  EXPECT_EQ(results, 20001u);
  EXPECT_NE(output.find(R"({"error":{"code":-32600,"message":"Request ID already used"},"id":19999,)"),
            std::string::npos);
  // The last line answers id 0, so its second use was accepted as a new request.
  EXPECT_TRUE(output.ends_with("{\"id\":0,\"jsonrpc\":\"2.0\",\"result\":{}}\n"));
}

TEST(ManagerMcpLoop, AFrameTooLongIsRefusedWithItsIdAndTheLoopGoesOn) {
  // The padding alone fills the bound, so a line with anything added to it is too long.
  const std::string padding(kFramedLineLimit, ' ');
  struct Case {
    std::string line;
    std::string reply;
  };
  const std::string refused = R"({"error":{"code":-32600,"message":"Input frame exceeds limit"},)";
  // The id is found before or after the long part, but only at the top level: the 7 inside params
  // is not taken for it. A fractional id, or a line of blanks, gets a refusal without an id.
  const std::vector<Case> cases = {
      {R"({"jsonrpc":"2.0","id":41,"method":"a","params":{"x":")" + padding + R"("}})",
       refused + R"("id":41,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","method":"a","params":{"x":")" + padding + R"("},"id":"late"})",
       refused + R"("id":"late","jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","method":"a","params":{"id":7,"x":")" + padding + R"("}})",
       refused + R"("jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":1.5,"method":"a","params":{"x":")" + padding + R"("}})",
       refused + R"("jsonrpc":"2.0"})"},
      {padding + " ", refused + R"("jsonrpc":"2.0"})"},
  };
  for (const Case& c : cases) {
    // The short request that follows shows that the loop skips the rest of the long line and goes
    // on at the next line feed.
    EXPECT_EQ(serve(c.line + "\n" + request_line(2), answer_every_request()),
              c.reply + "\n{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n")
        << c.line.substr(0, 60);
  }
  // Just within the bound the line is read.
  const std::string ping = R"({"jsonrpc":"2.0","id":3,"method":"a"})";
  // The line is filled up to exactly kFramedLineLimit; its line feed does not count towards the
  // bound.
  EXPECT_EQ(serve(ping + std::string(kFramedLineLimit - ping.size(), ' ') + "\n", answer_every_request()),
            "{\"id\":3,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

// A deferred reply that lasts until it is cancelled (or, were cancelling broken, a minute).
ManagerMcpHandler deferred_until_cancelled() {
  return [](ManagerMcpSession&, const json& id, const std::string& method, const json*) -> McpReply {
    if (method != "long") return write_jsonrpc_response(id, json::object());
    // The answer may run after the handler has returned, so it holds a copy of the id and not the
    // reference.
    return DeferredReply{[id](std::stop_token stop) -> McpAnswer {
      std::mutex mutex;
      std::condition_variable_any woken;
      std::unique_lock lock(mutex);
      // The condition is constantly false, so the wait ends by a stop request or after the full 60
      // seconds. The stop token wakes it directly, with no separate notify.
      woken.wait_for(lock, stop, std::chrono::seconds(60), [] { return false; });
      // This text would appear in the output if the answer of a cancelled request were still
      // written.
      return write_jsonrpc_response(id, "finished");
    }};
  };
}

TEST(ManagerMcpLoop, CancelledRequestsAreStoppedAndNeverAnswered) {
  // Two long requests are in flight when ping arrives, and ping is answered without waiting for
  // them. They are then cancelled in reverse order. The unknown id zz has no effect, and being a
  // notification it gets no reply.
  const std::string output =
      serve(R"({"jsonrpc":"2.0","id":"a","method":"long"})"
            "\n"
            R"({"jsonrpc":"2.0","id":"b","method":"long"})"
            "\n"
            R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
            "\n"
            R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"b"}})"
            "\n"
            R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"a"}})"
            "\n"
            R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"zz"}})"
            "\n",
            deferred_until_cancelled());
  EXPECT_EQ(output, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST(ManagerMcpLoop, AnIdInFlightIsRefusedAndFreedOnceAnswered) {
  // The long request holds the id a while it runs, so ping with the same id is refused before it
  // reaches the handler. The cancelled request adds no line of its own, which leaves the refusal
  // as the whole output.
  const std::string output =
      serve(R"({"jsonrpc":"2.0","id":"a","method":"long"})"
            "\n"
            R"({"jsonrpc":"2.0","id":"a","method":"ping"})"
            "\n"
            R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"a"}})"
            "\n",
            deferred_until_cancelled());
  EXPECT_EQ(output,
            "{\"error\":{\"code\":-32600,\"message\":\"Request ID already "
            "used\"},\"id\":\"a\",\"jsonrpc\":\"2.0\"}\n");
}

}  // namespace
}  // namespace velbrin::manager
