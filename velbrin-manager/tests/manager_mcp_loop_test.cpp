// The framed loop's reply bound and id handling, with a handler whose reply size the test picks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "manager_mcp/framed_server.h"
#include "manager_mcp/mcp_responses.h"

namespace velbrin::manager {
namespace {

using json = nlohmann::json;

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
    const std::size_t frame = write_jsonrpc_response(id, "").dump().size();
    return write_jsonrpc_response(id, std::string(size - frame, 'x'));
  };
}

TEST(ManagerMcpLoop, RepliesUpToTheBoundAreWrittenAndLargerOnesReplaced) {
  const std::string request = R"({"jsonrpc":"2.0","id":7,"method":"x"})"
                              "\n";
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
    const std::size_t frame = write_jsonrpc_response(id, "").dump().size();
    return WrittenResponse{id,
                           std::make_shared<const std::string>("\"" + std::string(size - frame, 'x') + "\"")};
  };
}

TEST(ManagerMcpLoop, WrittenRepliesAreTheTreesBytesUnderTheSameBound) {
  const std::string request = R"({"jsonrpc":"2.0","id":"a","method":"x"})"
                              "\n";
  for (const std::size_t size : {std::size_t{100}, kFramedResponseLimit - 1, kFramedResponseLimit})
    EXPECT_EQ(serve(request, written_of_size(size)), serve(request, reply_of_size(size))) << size;
}

TEST(ManagerMcpLoop, WrittenToolResultsAreTheTreesBytes) {
  const std::string texts[] = {"", R"({"view_version":1,"data":{"name":"a \"b\" \\ c"}})",
                               "controls \x01\x08\t\n\x0b\x0c\r\x1f\x7f end",
                               "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80 /"};
  for (const std::string& text : texts) {
    const auto written = written_tool_result(text);
    ASSERT_TRUE(written) << text;
    EXPECT_EQ(*written, mcp_json_tool_result(1, text)["result"].dump()) << text;
  }
  EXPECT_FALSE(written_tool_result("\xc3("));
  EXPECT_FALSE(written_tool_result("\xed\xa0\x80"));
}

TEST(ManagerMcpLoop, IdsAreKeptApartByTypeAndOnlyHandledRequestsUseThem) {
  int handled = 0;
  const ManagerMcpHandler count = [&](ManagerMcpSession&, const json& id, const std::string&, const json*) {
    ++handled;
    return write_jsonrpc_response(id, json::object());
  };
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
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(
      output,
      "{\"error\":{\"code\":-32600,\"message\":\"Invalid request\"},\"id\":1,\"jsonrpc\":\"2.0\"}\n"
      "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
      "{\"id\":\"1\",\"jsonrpc\":\"2.0\",\"result\":{}}\n"
      "{\"error\":{\"code\":-32600,\"message\":\"Request ID already used\"},\"id\":1,\"jsonrpc\":\"2.0\"}\n"
      "{\"id\":\"\",\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST(ManagerMcpLoop, TheRequestIdSetIsBounded) {
  std::string input;
  for (std::size_t i = 0; i <= kSessionRequestIdLimit; ++i)
    input += R"({"jsonrpc":"2.0","id":)" + std::to_string(i) + R"(,"method":"a"})" + "\n";
  agent_bridge_mcp::BufferedReader reader(string_source(input), 65536);
  std::size_t lines = 0;
  auto done = run_framed_mcp_server(
      reader,
      [&](std::string_view) -> expected<void, std::string> {
        ++lines;
        return {};
      },
      [](ManagerMcpSession&, const json& id, const std::string&, const json*) {
        return write_jsonrpc_response(id, json::object());
      });
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "session request limit");
  EXPECT_EQ(lines, kSessionRequestIdLimit);
}

}  // namespace
}  // namespace velbrin::manager
