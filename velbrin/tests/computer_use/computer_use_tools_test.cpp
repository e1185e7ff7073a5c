// The computer-use tools and server against a recording desktop: argument rules, replies and
// the line loop.

#include "computer_use/computer_use_tools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "computer_use/computer_use_server.h"
#include "computer_use/key_chord.h"

namespace velbrin::computer_use {
namespace {

using nlohmann::json;

class RecordingDesktop final : public DesktopOperations {
 public:
  expected<std::vector<std::uint8_t>, std::string> capture_monitor_png() override {
    calls.push_back("monitor");
    return std::vector<std::uint8_t>{1, 2, 3};
  }
  expected<std::vector<std::uint8_t>, std::string> capture_window_png(std::uint32_t id) override {
    calls.push_back("window " + std::to_string(id));
    return fail("window " + std::to_string(id) + " not found");
  }
  expected<ScreenSize, std::string> monitor_size() override { return ScreenSize{1280, 800}; }
  expected<std::vector<WindowInfo>, std::string> list_top_level_windows() override { return windows; }
  expected<void, std::string> bring_window_to_foreground(std::uint32_t id) override {
    calls.push_back("foreground " + std::to_string(id));
    return {};
  }
  expected<void, std::string> move_cursor_to(std::int32_t x, std::int32_t y) override {
    calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    return {};
  }
  expected<void, std::string> click_at(std::int32_t x, std::int32_t y, const std::string& button,
                                       std::uint32_t count) override {
    calls.push_back("click " + std::to_string(x) + " " + std::to_string(y) + " " + button + " " +
                    std::to_string(count));
    return {};
  }
  expected<void, std::string> scroll_wheel(std::int32_t dy) override {
    calls.push_back("scroll " + std::to_string(dy));
    return {};
  }
  expected<void, std::string> type_unicode_text(const std::string& text) override {
    calls.push_back("type " + text);
    return {};
  }
  expected<void, std::string> press_key_chord(const std::string& chord) override {
    auto parsed = parse_key_chord(chord);
    if (!parsed) return fail(parsed.error());
    calls.push_back("key " + chord);
    return {};
  }

  std::vector<std::string> calls;
  std::vector<WindowInfo> windows;
};

json call(RecordingDesktop& desktop, const std::string& params_text) {
  json request = {{"jsonrpc", "2.0"}, {"id", "a"}, {"method", "tools/call"}};
  if (!params_text.empty()) request["params"] = json::parse(params_text);
  return dispatch_computer_use_request(desktop, &request["id"], request);
}

TEST(ComputerUseTools, ArgumentsAreReadByTheirRules) {
  struct Case {
    std::string params;
    std::string text;  // the result's text ("" for an image)
    std::string call;  // what reached the desktop ("" for nothing)
  };
  const Case cases[] = {
      {"", "error: unknown tool: ", ""},
      {"{}", "error: unknown tool: ", ""},
      {R"({"name":"Wait"})", "error: unknown tool: Wait", ""},
      {R"({"name":"wait"})", "ok", ""},
      {R"({"name":"screenshot","arguments":{"window_id":-1}})", "", "monitor"},
      {R"({"name":"screenshot","arguments":{"window_id":4294967296}})", "error: window_id out of range", ""},
      {R"({"name":"screenshot","arguments":{"window_id":123}})", "error: window 123 not found", "window 123"},
      {R"({"name":"click","arguments":{"x":1.5,"y":2}})", "error: missing integer arg 'x'", ""},
      {R"({"name":"click","arguments":{"x":3000000000,"y":2}})", "error: arg 'x' out of i32 range", ""},
      {R"({"name":"click","arguments":{"x":1,"y":9223372036854775808}})", "error: missing integer arg 'y'",
       ""},
      {R"({"name":"click","arguments":{"x":-20,"y":5,"count":0,"button":"Right"}})", "ok",
       "click -20 5 Right 0"},
      {R"({"name":"click","arguments":{"x":1,"y":2,"count":"2"}})", "ok", "click 1 2 left 1"},
      {R"({"name":"click","arguments":{"x":1,"y":2,"count":5000000000}})", "ok", "click 1 2 left 1"},
      {R"({"name":"move_mouse","arguments":"x=1"})", "error: missing integer arg 'x'", ""},
      {R"({"name":"wait","arguments":"ms=5"})", "ok", ""},
      {R"({"name":"foreground_window","arguments":{"id":-4}})", "error: missing integer arg 'id'", ""},
      {R"({"name":"foreground_window","arguments":{"id":4294967296}})", "error: id out of range", ""},
      {R"({"name":"type_text","arguments":{"text":" hi "}})", "ok", "type  hi "},
      {R"({"name":"key","arguments":{"chord":"ctrl++"}})", "error: bad chord: ctrl++", ""},
      {R"({"name":"scroll","arguments":{"dy":-3}})", "ok", "scroll -3"},
      {R"({"name":"screen_size"})", "1280x800", ""},
      {R"({"name":"list_windows"})", "[]", ""},
  };
  for (const auto& c : cases) {
    RecordingDesktop desktop;
    const json response = call(desktop, c.params);
    EXPECT_EQ(response["id"], "a");
    const json& item = response["result"]["content"][0];
    EXPECT_EQ(response["result"]["isError"], c.text.starts_with("error: ")) << c.params;
    if (c.text.empty())
      EXPECT_EQ(item, json({{"type", "image"}, {"data", "AQID"}, {"mimeType", "image/png"}})) << c.params;
    else
      EXPECT_EQ(item["text"], c.text) << c.params;
    EXPECT_EQ(desktop.calls.empty() ? "" : desktop.calls.front(), c.call) << c.params;
  }
}

TEST(ComputerUseTools, WindowListKeepsRecordOrderAndCatalogueIsStable) {
  RecordingDesktop desktop;
  desktop.windows = {{7, "Term", "XTerm", -5, 10, 640, 480}};
  EXPECT_EQ(call(desktop, R"({"name":"list_windows"})")["result"]["content"][0]["text"],
            R"([{"id":7,"title":"Term","app":"XTerm","x":-5,"y":10,"width":640,"height":480}])");
  const json tools = computer_use_tools();
  ASSERT_EQ(tools.size(), 10u);
  EXPECT_EQ(tools[5]["inputSchema"].dump(),
            R"({"properties":{"button":{"enum":["left","right","middle"],"type":"string"},)"
            R"("count":{"minimum":1,"type":"integer"},"x":{"type":"integer"},"y":{"type":"integer"}},)"
            R"("required":["x","y"],"type":"object"})");
  EXPECT_EQ(tools[0]["name"], "screenshot");
  EXPECT_EQ(tools[9]["name"], "wait");
}

TEST(KeyChord, PartsAreModifiersThenOneKey) {
  EXPECT_EQ(parse_key_chord("ctrl+shift+t"), (KeyChord{{Modifier::Control, Modifier::Shift}, U't'}));
  for (const char* enter : {"Enter", "ENTER", "return"})
    EXPECT_EQ(parse_key_chord(enter), (KeyChord{{}, NamedKey::Return}));
  EXPECT_EQ(parse_key_chord("shift+A"), (KeyChord{{Modifier::Shift}, U'A'}));
  EXPECT_EQ(parse_key_chord("super+é"), (KeyChord{{Modifier::Meta}, U'é'}));
  for (const char* bad : {"ctrl+", "ctrl++", "ctrl + a", "f5", "", "hyper+a"})
    EXPECT_EQ(parse_key_chord(bad).error(), std::string("bad chord: ") + bad);
}

struct Served {
  std::string output;
};

Served serve(const std::string& input) {
  int in[2], out[2];
  EXPECT_EQ(::pipe(in), 0);
  EXPECT_EQ(::pipe(out), 0);
  std::thread writer([&] {
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
  });
  RecordingDesktop desktop;
  serve_computer_use_mcp(desktop, in[0], out[1]);
  writer.join();
  ::close(in[0]);
  ::close(out[1]);
  Served served;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
    served.output.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  return served;
}

TEST(ComputerUseServer, LinesAreAnsweredByMethod) {
  const std::string input =
      "\n   \n"
      "not json\n"
      R"({"jsonrpc":"2.0","method":"ping"})"
      "\r\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"id":3,"method":"frobnicate"})"
      "\n"
      R"({"id":4})"
      "\n"
      R"({"id":5,"method":"initialize","params":{"protocolVersion":"1999"}})"
      "\n"
      R"({"id":6,"method":"initialize","params":{"protocolVersion":7}})"
      "\n"
      "[1,2]\n"
      R"({"id":"s","method":"tools/call","params":{"name":"wait"}})";
  EXPECT_EQ(serve(input).output,
            "{\"id\":null,\"jsonrpc\":\"2.0\",\"result\":{}}\n"
            "{\"error\":{\"code\":-32601,\"message\":\"method not found: "
            "frobnicate\"},\"id\":3,\"jsonrpc\":\"2.0\"}\n"
            "{\"error\":{\"code\":-32601,\"message\":\"method not found: \"},\"id\":4,\"jsonrpc\":\"2.0\"}\n"
            "{\"id\":5,\"jsonrpc\":\"2.0\",\"result\":{\"capabilities\":{\"tools\":{}},\"protocolVersion\":"
            "\"1999\","
            "\"serverInfo\":{\"name\":\"velbrin-computer-use\",\"version\":\"0.1.10\"}}}\n"
            "{\"id\":6,\"jsonrpc\":\"2.0\",\"result\":{\"capabilities\":{\"tools\":{}},\"protocolVersion\":"
            "\"2025-06-"
            "18\",\"serverInfo\":{\"name\":\"velbrin-computer-use\",\"version\":\"0.1.10\"}}}\n"
            "{\"id\":\"s\",\"jsonrpc\":\"2.0\",\"result\":{\"content\":[{\"text\":\"ok\",\"type\":\"text\"}],"
            "\"isError\":false}}\n");
}

TEST(ComputerUseServer, InputThatIsNotUtf8EndsTheServer) {
  EXPECT_EQ(serve("{\"id\":1,\"method\":\"ping\"}\n\xff\xfe\n{\"id\":2,\"method\":\"ping\"}\n").output,
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

}  // namespace
}  // namespace velbrin::computer_use
