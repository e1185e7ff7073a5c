// The executable's computer-use MCP mode as an agent runs it: a child process on pipes, against a
// private X server.

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "../support/piped_child.h"
#include "../support/private_x_server.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;
using velbrin::test_support::PipedChild;
using velbrin::test_support::PrivateXServer;

// Starts the real executable in its MCP mode against a private X server and talks to it over
// pipes, one JSON-RPC message per line. SetUp points DISPLAY at that server before the child
// starts, and the fixture's own X connection draws windows and reads the pointer, so tool answers
// are checked against the server itself. A tool call runs through call and ask, which writes a
// line and then blocks for the answer line. Each test opens a session before calling tools, and
// ends by closing the child's input and expecting exit code 0.
class ComputerUseMcpProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", server_.name().c_str(), 1);
    display_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display_, nullptr);
    child_ = std::make_unique<PipedChild>(std::vector<std::string>{VELBRIN_EXECUTABLE, "--computer-use-mcp"});
    // Reading this line also takes it off the error stream, so the next error_line in a test sees
    // what the server says later. A timeout gives an empty optional, which never equals the text.
    ASSERT_EQ(child_->error_line(10s), "[cu-mcp] velbrin computer-use MCP server starting (stdio)");
  }
  void TearDown() override {
    child_.reset();
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Requests are strictly one at a time: the next line of output is taken as the answer and its id
  // is not compared. With no line within ten seconds the result is a null json value.
  json ask(const json& request) {
    EXPECT_TRUE(child_->write(request.dump() + "\n"));
    const auto line = child_->output_line(10s);
    if (!line) return {};
    return json::parse(*line);
  }
  // The handshake; an older version than the server speaks is answered with the server's own.
  json open_session() {
    const json initialized = ask({{"jsonrpc", "2.0"},
                                  {"id", 0},
                                  {"method", "initialize"},
                                  {"params",
                                   {{"protocolVersion", "2025-03-26"},
                                    {"capabilities", json::object()},
                                    {"clientInfo", {{"name", "t"}, {"version", "1"}}}}}});
    // A notification carries no id and gets no answer, so it is written directly; going through
    // ask would wait for a line that never comes.
    EXPECT_TRUE(child_->write("{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n"));
    return initialized;
  }
  json call(std::string_view tool, json arguments) {
    // The counter is raised before use, so tool calls carry 1, 2, 3 and stay clear of the
    // handshake's id 0.
    return ask({{"jsonrpc", "2.0"},
                {"id", ++id_},
                {"method", "tools/call"},
                {"params", {{"name", tool}, {"arguments", std::move(arguments)}}}});
  }

  PrivateXServer server_{"320x200x24"};
  Display* display_ = nullptr;
  std::unique_ptr<PipedChild> child_;
  int id_ = 0;
};

TEST_F(ComputerUseMcpProcess, AnAgentSeesTheScreenAndMovesThePointer) {
  const json initialized = open_session();
  EXPECT_EQ(initialized["result"]["protocolVersion"], "2025-11-25");
  EXPECT_EQ(initialized["result"]["serverInfo"]["name"], "velbrin-computer-use");
  // The id is a string here, which JSON-RPC allows beside numbers.
  EXPECT_EQ(ask({{"jsonrpc", "2.0"}, {"id", "list"}, {"method", "tools/list"}})["result"]["tools"].size(),
            10u);

  const json size = call("screen_size", json::object());
  EXPECT_EQ(size["result"]["content"][0]["text"], "320x200");

  XSetWindowAttributes attributes{};
  attributes.background_pixel = 0x00FF00;
  const Window green = XCreateWindow(display_, DefaultRootWindow(display_), 20, 10, 30, 40, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWBackPixel, &attributes);
  XMapRaised(display_, green);
  XSync(display_, False);
  std::this_thread::sleep_for(100ms);

  const json shot = call("screenshot", json::object());
  ASSERT_EQ(shot["result"]["isError"], false) << shot;
  const json& image = shot["result"]["content"][0];
  EXPECT_EQ(image["type"], "image");
  EXPECT_EQ(image["mimeType"], "image/png");
  const std::string data = image["data"];
  // Base64 turns four characters into at most three bytes, so a buffer as long as the text is
  // always enough; png_size receives the real length.
  std::vector<unsigned char> png(data.size());
  std::size_t png_size = 0;
  ASSERT_EQ(sodium_base642bin(png.data(), png.size(), data.data(), data.size(), nullptr, &png_size, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  int width = 0, height = 0, channels = 0;
  // The final 3 asks for RGB whatever the PNG stores, and the pixel lookup below relies on that
  // stride.
  unsigned char* pixels =
      stbi_load_from_memory(png.data(), static_cast<int>(png_size), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  const auto pixel = [&](int x, int y) {
    const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The window covers x 20 to 49 and y 10 to 49: (30, 20) lies inside it, (60, 20) on the black
  // root.
  EXPECT_EQ(pixel(30, 20), (std::array{0, 255, 0}));
  EXPECT_EQ(pixel(60, 20), (std::array{0, 0, 0}));
  stbi_image_free(pixels);

  const json windows = call("list_windows", json::object());
  // The text is compared as a raw string, so key order and spacing count too. Title and app are
  // empty because the window sets neither a name nor a class.
  EXPECT_EQ(windows["result"]["content"][0]["text"],
            "[{\"id\":" + std::to_string(green) +
                ",\"title\":\"\",\"app\":\"\",\"x\":20,\"y\":10,\"width\":30,\"height\":40}]");

  EXPECT_EQ(call("move_mouse", {{"x", 123}, {"y", 45}})["result"]["content"][0]["text"], "ok");
  Window root, child;
  int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &win_x, &win_y,
                &mask);
  EXPECT_EQ(root_x, 123);
  EXPECT_EQ(root_y, 45);

  const json missing = call("screenshot", {{"window_id", 123}});
  // A failing tool still gives a normal result with isError set, not a JSON-RPC error.
  EXPECT_EQ(missing["result"]["isError"], true);
  EXPECT_EQ(missing["result"]["content"][0]["text"], "error: window 123 not found");

  child_->close_input();
  EXPECT_EQ(child_->error_line(10s), "[cu-mcp] stdin closed; exiting");
  EXPECT_EQ(child_->wait(10s), 0);
}

TEST_F(ComputerUseMcpProcess, AnUnreachableDisplayIsAToolErrorNotACrash) {
  // SetUp has already started a child on the working display. It must be replaced after DISPLAY
  // changes, because a process takes its environment when it starts.
  child_.reset();
  ::setenv("DISPLAY", ":65531", 1);
  child_ = std::make_unique<PipedChild>(std::vector<std::string>{VELBRIN_EXECUTABLE, "--computer-use-mcp"});
  // The server greets even without a display; the failure shows only when a tool needs one.
  ASSERT_TRUE(child_->error_line(10s).has_value());
  open_session();
  const json size = call("screen_size", json::object());
  EXPECT_EQ(size["result"]["isError"], true);
  EXPECT_EQ(size["result"]["content"][0]["text"], "error: cannot open X display :65531");
  // The ping proves the process still serves after the failed call. dump() writes object keys in
  // sorted order, hence id before jsonrpc.
  EXPECT_EQ(ask({{"jsonrpc", "2.0"}, {"id", 9}, {"method", "ping"}}).dump(),
            R"({"id":9,"jsonrpc":"2.0","result":{}})");
  child_->close_input();
  EXPECT_EQ(child_->wait(10s), 0);
}

}  // namespace
