/*
 * Feeds JSON-RPC messages, one per line, to serve_computer_use_mcp and compares the exact text of
 * the replies. serve() hands over a complete input and returns once the server has ended, which
 * suits the lifecycle and error cases. PipedServer runs the server on a thread behind a pipe, so a
 * test can wait for one answer before it sends the next line. Both put a RecordingDesktop where
 * the real desktop would be. Tool calls are served only after initialize and then the initialized
 * notification, so tests that want one send initialize() and kReady first.
 */
#include "computer_use/computer_use_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "recording_desktop.h"

namespace velbrin::computer_use {
namespace {

using json = nlohmann::json;

struct Served {
  std::vector<std::string> lines;  // sorted: tool calls are answered off the reading thread
  std::string diagnostics;
};

// Copies at most into.size() characters per call and moves position on; asked for 4096 of 5000
// characters it gives 4096, then 904, then 0, and the 0 stands for the end of the input. The
// string is captured by reference and must outlive the reader. The position lives in the closure,
// which is why the lambda is mutable.
agent_bridge_mcp::BufferedReader::ReadFn string_source(const std::string& input) {
  return [&input,
          position = std::size_t{0}](std::span<char> into) mutable -> expected<std::size_t, std::error_code> {
    const std::size_t count = std::min(into.size(), input.size() - position);
    std::copy_n(input.data() + position, count, into.data());
    position += count;
    return count;
  };
}

// Blocks until the server has read the whole input and returned. The write callback appends
// without a lock, so this relies on the server making one write at a time and none after it
// returns.
Served serve(const std::string& input, test::RecordingDesktop& desktop) {
  agent_bridge_mcp::BufferedReader reader(string_source(input), 4096);
  std::ostringstream diagnostics;
  Served served;
  auto done = serve_computer_use_mcp(
      reader,
      [&](std::string_view line) -> expected<void, std::string> {
        // Cuts off the final newline, so the expected replies can be written without one.
        served.lines.emplace_back(line.substr(0, line.size() - 1));
        return {};
      },
      diagnostics, desktop);
  // The error may be read only when the call failed, hence the condition inside the message.
  EXPECT_TRUE(done) << (done ? "" : done.error());
  std::ranges::sort(served.lines);
  served.diagnostics = diagnostics.str();
  return served;
}

// Together with kClosed this is the whole diagnostic output of a run that ends with its input;
// even malformed messages add nothing to it.
constexpr std::string_view kStart = "[cu-mcp] velbrin computer-use MCP server starting (stdio)\n";
constexpr std::string_view kClosed = "[cu-mcp] stdin closed; exiting\n";

// The id is spliced in as raw JSON, so "1" becomes the number 1 and a text id would have to bring
// its own quotes. The version is put between quotes here.
std::string initialize(std::string_view id, std::string_view version) {
  return R"({"jsonrpc":"2.0","id":)" + std::string(id) +
         R"(,"method":"initialize","params":{"protocolVersion":")" + std::string(version) +
         R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})";
}
// The expected answer to initialize(), with its keys in alphabetical order because replies are
// compared as text. The version is the one the server settles on, which may differ from the one
// asked for: 1999-01-01 is answered with 2025-11-25.
std::string initialized(std::string_view id, std::string_view version) {
  return R"({"id":)" + std::string(id) +
         R"(,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":")" +
         std::string(version) + R"(","serverInfo":{"name":"velbrin-computer-use","version":"0.1.10"}}})";
}
// Has no id, so it gets no reply. Without it a tool call after initialize is still refused as
// "Server not initialized".
const std::string kReady = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";

TEST(ComputerUseServer, FollowsTheLifecycle) {
  struct Case {
    std::string what;
    std::vector<std::string> input;
    std::vector<std::string> output;  // in any order
  };
  // The calls below share id 5, so this answer, the refusal and the errors can be written once and
  // used by several cases.
  const std::string ok =
      R"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}],"isError":false}})";
  const std::string wait =
      R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"wait","arguments":{"ms":0}}})";
  const std::string unknown =
      R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"frob","arguments":{}}})";
  // Longer than any test runs: only the end of the input ends it.
  const std::string long_wait =
      R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"wait","arguments":{"ms":60000}}})";
  const std::string not_ready =
      R"({"error":{"code":-32002,"message":"Server not initialized"},"id":5,"jsonrpc":"2.0"})";
  // Whether an error carries an id is part of the check. A message without the jsonrpc member, one
  // whose id is true and a line that is not JSON get errors with no id, while a ping with an extra
  // member gets one with id 1. An empty output list means that the server must stay silent.
  const std::vector<Case> cases = {
      {"ping before initialize",
       {R"({"jsonrpc":"2.0","id":1,"method":"ping"})"},
       {R"({"id":1,"jsonrpc":"2.0","result":{}})"}},
      {"tools before initialize",
       {R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})", wait},
       {R"({"error":{"code":-32002,"message":"Server not initialized"},"id":4,"jsonrpc":"2.0"})", not_ready}},
      {"tools before the client is ready",
       {initialize("1", "2025-11-25"), wait},
       {initialized("1", "2025-11-25"), not_ready}},
      {"a version the server speaks", {initialize("1", "2025-06-18")}, {initialized("1", "2025-06-18")}},
      {"a version it does not speak gets its own",
       {initialize("1", "1999-01-01")},
       {initialized("1", "2025-11-25")}},
      {"one initialize",
       {initialize("1", "2025-11-25"), initialize("2", "2025-11-25")},
       {initialized("1", "2025-11-25"),
        R"({"error":{"code":-32600,"message":"Session already initialized"},"id":2,"jsonrpc":"2.0"})"}},
      {"initialize without client information",
       {R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})"},
       {R"({"error":{"code":-32602,"message":"Invalid initialize params"},"id":1,"jsonrpc":"2.0"})"}},
      {"a served call", {initialize("1", "2025-11-25"), kReady, wait}, {initialized("1", "2025-11-25"), ok}},
      {"an unknown tool is an invalid call",
       {initialize("1", "2025-11-25"), kReady, unknown},
       {initialized("1", "2025-11-25"),
        R"({"error":{"code":-32602,"message":"unknown tool: frob"},"id":5,"jsonrpc":"2.0"})"}},
      {"a wait ends with the input",
       {initialize("1", "2025-11-25"), kReady, long_wait},
       {initialized("1", "2025-11-25"),
        R"({"id":5,"jsonrpc":"2.0","result":{"content":[{"text":"error: wait stopped before its end","type":"text"}],"isError":true}})"}},
      {"no jsonrpc member",
       {R"({"id":1,"method":"ping"})"},
       {R"({"error":{"code":-32600,"message":"Invalid request"},"jsonrpc":"2.0"})"}},
      {"an id that is no id",
       {R"({"jsonrpc":"2.0","id":true,"method":"ping"})"},
       {R"({"error":{"code":-32600,"message":"Invalid request ID"},"jsonrpc":"2.0"})"}},
      {"a member of no request",
       {R"({"jsonrpc":"2.0","id":1,"method":"ping","x":1})"},
       {R"({"error":{"code":-32600,"message":"Invalid request"},"id":1,"jsonrpc":"2.0"})"}},
      {"a parse error",
       {"{", "not json"},
       {R"({"error":{"code":-32700,"message":"Parse error"},"jsonrpc":"2.0"})",
        R"({"error":{"code":-32700,"message":"Parse error"},"jsonrpc":"2.0"})"}},
      {"a batch",
       {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])"},
       {R"({"error":{"code":-32600,"message":"Invalid request"},"jsonrpc":"2.0"})"}},
      {"responses are not replied to",
       {R"({"jsonrpc":"2.0","id":1,"result":{}})",
        R"({"jsonrpc":"2.0","id":2,"error":{"code":1,"message":"x"}})"},
       {}},
      {"notifications are not replied to", {kReady, R"({"jsonrpc":"2.0","method":"x"})"}, {}},
      {"an unknown method",
       {R"({"jsonrpc":"2.0","id":3,"method":"frobnicate"})"},
       {R"({"error":{"code":-32601,"message":"method not found: frobnicate"},"id":3,"jsonrpc":"2.0"})"}},
      {"an id used again",
       {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"jsonrpc":"2.0","id":1,"method":"ping"})"},
       {R"({"error":{"code":-32600,"message":"Request ID already used"},"id":1,"jsonrpc":"2.0"})",
        R"({"id":1,"jsonrpc":"2.0","result":{}})"}},
  };
  // A new desktop and a new server per case, so ids and the session state do not carry over from
  // one case to the next.
  for (const Case& c : cases) {
    test::RecordingDesktop desktop;
    std::string input;
    for (const std::string& line : c.input) input += line + "\n";
    std::vector<std::string> expected = c.output;
    // Sorting both sides drops the order but keeps the count: two bad lines must give two parse
    // errors, and one reply too many fails the case.
    std::ranges::sort(expected);
    const Served served = serve(input, desktop);
    EXPECT_EQ(served.lines, expected) << c.what;
    EXPECT_EQ(served.diagnostics, std::string(kStart) + std::string(kClosed)) << c.what;
  }
}

TEST(ComputerUseServer, ToolsListOffersTheTenTools) {
  test::RecordingDesktop desktop;
  const Served served = serve(initialize("1", "2025-11-25") + "\n" + kReady + "\n" +
                                  R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" + "\n",
                              desktop);
  // Stops the test here if a reply is missing, as the next line reads the second one.
  ASSERT_EQ(served.lines.size(), 2u);
  const auto reply = json::parse(served.lines[1]);  // after the answer to "initialize", id 1
  EXPECT_EQ(reply["id"], 2);
  EXPECT_EQ(reply["result"]["tools"].size(), 10u);
}

// Lines written to a pipe, and what the server answered, seen as it is written.
class PipedServer {
 public:
  // The desktop is set up and the pipe opened before the thread starts, so the server thread sees
  // finished fields without a lock. O_CLOEXEC keeps the descriptors out of programs the process
  // may start; an inherited write end would hold back the end of the input.
  explicit PipedServer(bool hold_scrolls = false) {
    desktop_.hold_scrolls = hold_scrolls;
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    read_end_ = fds[0];
    write_end_ = fds[1];
    // The reader and the diagnostics belong to this thread. The lambda uses this object through
    // its pointer, so the thread has to be joined before the members go.
    thread_ = std::thread([this] {
      agent_bridge_mcp::BufferedReader reader(agent_bridge_mcp::fd_read_source(read_end_), 4096);
      std::ostringstream diagnostics;
      (void)serve_computer_use_mcp(
          reader,
          [this](std::string_view line) -> expected<void, std::string> {
            // Guards lines_ against the test thread, which reads it in answered() and lines()
            // while the server is still writing.
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line.substr(0, line.size() - 1));
            written_.notify_all();
            return {};
          },
          diagnostics, desktop_);
    });
  }
  // The order matters: closing the write end gives the server its end of input, without which
  // join() could wait forever, and the read end is closed only after the thread that reads it has
  // ended.
  ~PipedServer() {
    close_input();
    join();
    ::close(read_end_);
  }
  // Writes the line and its newline in one call; a short write fails the expectation and is not
  // continued.
  void send(const std::string& line) {
    const std::string text = line + "\n";
    EXPECT_EQ(::write(write_end_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The -1 makes a second call harmless. Tests close the input themselves and the destructor does
  // so again, by which time the descriptor number might belong to something else.
  void close_input() {
    if (write_end_ >= 0) ::close(write_end_);
    write_end_ = -1;
  }
  // May be called repeatedly, since a joined thread is no longer joinable. Once it returns, no
  // further reply can arrive.
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  // Waits for the line; only a broken server lets the bound pass.
  bool answered(const std::string& line) {
    // The condition is checked before the first wait, so a line that came earlier returns at once.
    // While waiting the mutex is released, which lets the server thread add its lines. The match
    // is on the complete line.
    std::unique_lock lock(mutex_);
    return written_.wait_for(lock, std::chrono::seconds(60),
                             [&] { return std::ranges::find(lines_, line) != lines_.end(); });
  }
  // Returns a copy made under the lock, so the caller can go through it without holding the mutex.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  test::RecordingDesktop desktop_;
  int read_end_ = -1;
  int write_end_ = -1;
  // Guards lines_; written_ is notified after each line added to it.
  std::mutex mutex_;
  std::condition_variable written_;
  std::vector<std::string> lines_;
  std::thread thread_;
};

// The ping is sent after the long wait and has to be answered before the cancellation goes out,
// which shows that reading goes on while the tool call is pending.
TEST(ComputerUseServer, APingIsAnsweredWhileAWaitRunsAndACancelledWaitIsNeverAnswered) {
  PipedServer server;
  server.send(initialize("1", "2025-11-25"));
  server.send(kReady);
  // A minute: the test ends at once only because the cancellation stops it.
  server.send(
      R"({"jsonrpc":"2.0","id":"long","method":"tools/call","params":{"name":"wait","arguments":{"ms":60000}}})");
  server.send(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
  ASSERT_TRUE(server.answered(R"({"id":2,"jsonrpc":"2.0","result":{}})"));
  server.send(
      R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"long","reason":"no longer needed"}})");
  // A call after the cancelled one runs once the worker is free again.
  server.send(
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"wait","arguments":{"ms":0}}})");
  // Waiting for this answer before closing the input matters, because the end of the input would
  // stop a wait as well and hide a cancellation that did nothing.
  ASSERT_TRUE(server.answered(
      R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}],"isError":false}})"));
  server.close_input();
  server.join();
  for (const std::string& line : server.lines()) EXPECT_EQ(line.find("\"long\""), std::string::npos) << line;
  // The three are the answers to initialize, the ping and the second wait; the cancelled call adds
  // none.
  EXPECT_EQ(server.lines().size(), 3u);
}

// Unlike the short wait of the test before, screen_size and click are answered before the long
// wait is cancelled, so they cannot be queued behind it.
TEST(ComputerUseServer, OtherCallsAreAnsweredWhileAWaitRuns) {
  PipedServer server;
  server.send(initialize("1", "2025-11-25"));
  server.send(kReady);
  server.send(
      R"({"jsonrpc":"2.0","id":"long","method":"tools/call","params":{"name":"wait","arguments":{"ms":60000}}})");
  server.send(
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"screen_size","arguments":{}}})");
  server.send(
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"click","arguments":{"x":1,"y":2}}})");
  ASSERT_TRUE(server.answered(
      R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":"1280x800","type":"text"}],"isError":false}})"));
  ASSERT_TRUE(server.answered(
      R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}],"isError":false}})"));
  // Cancelled before the input closes, because a wait stopped by the end of the input is answered
  // with an error result. That would be a fourth line.
  server.send(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"long"}})");
  server.close_input();
  server.join();
  EXPECT_EQ(server.lines().size(), 3u);
}

// A scroll burst runs on the worker: a ping is answered meanwhile and a cancellation stops it.
TEST(ComputerUseServer, AScrollIsServedBesidePingsAndACancelledScrollIsNeverAnswered) {
  // With true the desktop holds the scroll until a stop is requested, so the burst cannot finish
  // by itself before the cancellation arrives.
  PipedServer server(true);
  server.send(initialize("1", "2025-11-25"));
  server.send(kReady);
  server.send(
      R"({"jsonrpc":"2.0","id":"burst","method":"tools/call","params":{"name":"scroll","arguments":{"dy":100}}})");
  server.send(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
  ASSERT_TRUE(server.answered(R"({"id":2,"jsonrpc":"2.0","result":{}})"));
  server.send(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":"burst"}})");
  server.send(
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"wait","arguments":{"ms":0}}})");
  // This wait needs the worker that the scroll occupied, so its answer shows that the cancellation
  // reached the desktop's stop token.
  ASSERT_TRUE(server.answered(
      R"({"id":3,"jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}],"isError":false}})"));
  server.close_input();
  server.join();
  for (const std::string& line : server.lines()) EXPECT_EQ(line.find("\"burst\""), std::string::npos) << line;
  EXPECT_EQ(server.lines().size(), 3u);
}

// Two pings are ready in the input, but the first reply already fails to be written, so the count
// of writes shows whether the server goes on regardless.
TEST(ComputerUseServer, AnOutputThatCannotBeWrittenEndsTheServer) {
  test::RecordingDesktop desktop;
  const std::string input = R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                            "\n"
                            R"({"jsonrpc":"2.0","id":2,"method":"ping"})"
                            "\n";
  agent_bridge_mcp::BufferedReader reader(string_source(input), 4096);
  std::ostringstream diagnostics;
  int writes = 0;
  auto done = serve_computer_use_mcp(
      reader,
      [&](std::string_view) -> expected<void, std::string> {
        ++writes;
        return fail(std::string("MCP stdout write failed: Broken pipe"));
      },
      diagnostics, desktop);
  // The failed write comes back as the server's own result, unlike the end of the input, which
  // counts as success.
  ASSERT_FALSE(done);
  EXPECT_EQ(writes, 1) << "nothing is written after a failed write";
  // The closing line is written to the diagnostics on this way out too.
  EXPECT_TRUE(diagnostics.str().ends_with(kClosed));
}

}  // namespace
}  // namespace velbrin::computer_use
