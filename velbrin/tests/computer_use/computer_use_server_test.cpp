#include "computer_use/computer_use_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "recording_desktop.h"

namespace velbrin::computer_use {
namespace {

struct Served {
  std::string out;
  std::string diagnostics;
};

Served serve(const std::string& input) {
  test::RecordingDesktop desktop;
  std::istringstream in(input);
  std::ostringstream out, diagnostics;
  serve_computer_use_mcp(in, out, diagnostics, desktop);
  return {out.str(), diagnostics.str()};
}

constexpr std::string_view kStart = "[cu-mcp] velbrin computer-use MCP server starting (stdio)\n";
constexpr std::string_view kClosed = "[cu-mcp] stdin closed; exiting\n";

TEST(ComputerUseServer, RepliesByMethod) {
  struct Case {
    std::string line;
    std::string reply;  // empty: no reply
  };
  const std::vector<Case> cases = {
      {R"({"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
      {R"({"method":"notifications/initialized"})", ""},
      {R"({"id":3,"method":"frobnicate"})",
       R"({"error":{"code":-32601,"message":"method not found: frobnicate"},"id":3,"jsonrpc":"2.0"})"},
      {R"({"id":4})", R"({"error":{"code":-32601,"message":"method not found: "},"id":4,"jsonrpc":"2.0"})"},
      {R"({"id":5,"method":7})",
       R"({"error":{"code":-32601,"message":"method not found: "},"id":5,"jsonrpc":"2.0"})"},
      {R"({"id":"a","method":"initialize","params":{"protocolVersion":"1999-01-01"}})",
       R"({"id":"a","jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"1999-01-01",)"
       R"("serverInfo":{"name":"velbrin-computer-use","version":"0.1.10"}}})"},
      {R"({"id":6,"method":"initialize","params":{"protocolVersion":2024}})",
       R"({"id":6,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"2025-06-18",)"
       R"("serverInfo":{"name":"velbrin-computer-use","version":"0.1.10"}}})"},
      {R"({"id":8,"method":"tools/call","params":{"name":"wait","arguments":{"ms":0}}})",
       R"({"id":8,"jsonrpc":"2.0","result":{"content":[{"text":"ok","type":"text"}],"isError":false}})"},
      {R"([{"id":9,"method":"ping"}])", ""},
      {R"({})", ""},
      {R"("ping")", ""},
  };
  for (const Case& c : cases) {
    const Served served = serve(c.line + "\n");
    EXPECT_EQ(served.out, c.reply.empty() ? "" : c.reply + "\n") << c.line;
    EXPECT_EQ(served.diagnostics, std::string(kStart) + std::string(kClosed)) << c.line;
  }
}

TEST(ComputerUseServer, ToolsListNeedsNoInitialize) {
  const Served served = serve("{\"id\":2,\"method\":\"tools/list\"}\n");
  const auto reply = nlohmann::json::parse(served.out);
  EXPECT_EQ(reply["result"]["tools"].size(), 10u);
  EXPECT_EQ(reply["id"], 2);
}

TEST(ComputerUseServer, BlankLinesAreSilentAndNonJsonIsLoggedThenSkipped) {
  const Served served =
      serve("\n   \r\nnot json\n{\"id\":1,\"method\":\"ping\"}\r\n{\"id\":2,\"method\":\"ping\"}");
  EXPECT_EQ(served.out,
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n{\"id\":2,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
  const std::string prefix = std::string(kStart) + "[cu-mcp] ignoring non-JSON line: ";
  EXPECT_TRUE(served.diagnostics.starts_with(prefix)) << served.diagnostics;
  EXPECT_EQ(served.diagnostics.find("not json"), std::string::npos) << "the line itself is not logged";
  EXPECT_TRUE(served.diagnostics.ends_with(kClosed));
  EXPECT_EQ(std::count(served.diagnostics.begin(), served.diagnostics.end(), '\n'), 3);
}

TEST(ComputerUseServer, InputThatIsNotUtf8EndsTheServer) {
  const Served served =
      serve("{\"id\":1,\"method\":\"ping\"}\n{\"method\":\"\xff\"}\n{\"id\":2,\"method\":\"ping\"}\n");
  EXPECT_EQ(served.out, "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
  EXPECT_EQ(served.diagnostics, std::string(kStart) +
                                    "[cu-mcp] stdin read error: stream did not contain valid UTF-8\n" +
                                    std::string(kClosed));
}

TEST(ComputerUseServer, AnOutputThatCannotBeWrittenEndsTheServer) {
  test::RecordingDesktop desktop;
  std::istringstream in(
      "{\"id\":1,\"method\":\"ping\"}\n{\"id\":2,\"method\":\"tools/"
      "call\",\"params\":{\"name\":\"move_mouse\",\"arguments\":{\"x\":1,\"y\":1}}}\n");
  std::ostringstream out, diagnostics;
  out.setstate(std::ios::badbit);
  serve_computer_use_mcp(in, out, diagnostics, desktop);
  EXPECT_TRUE(desktop.calls.empty()) << "the second request is never read";
  EXPECT_TRUE(diagnostics.str().ends_with(kClosed));
}

}  // namespace
}  // namespace velbrin::computer_use
