// The computer-use server as a real child on a private X server: the screenshot's size and
// pixels, a click that moves the pointer, and typed text reaching an xterm.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <stdlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "../support/child_process.h"
#include "../support/piped_child.h"
#include "../support/private_x_server.h"
#include "testing/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using velbrin::test_support::ChildProcess;
using velbrin::test_support::PipedChild;
using velbrin::test_support::PrivateXServer;
using velbrin::testing_support::TempFolder;

// Drives the computer-use server as a child process and checks its answers against a private X
// server. The tool helper sends one tools/call request and returns the result part of the reply,
// and text_of narrows that to the first content item's text. Requests go out without an initialize
// handshake, each waiting for its answer before the next. The fixture's own X connection draws
// windows and reads the pointer, so effects are seen independently of what the server claims.
class ComputerUse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(x_.name().empty());
    ::setenv("DISPLAY", x_.name().c_str(), 1);
    display_ = XOpenDisplay(x_.name().c_str());
    ASSERT_NE(display_, nullptr);
    // Started after DISPLAY is set, because the child takes its environment at launch.
    server_ =
        std::make_unique<PipedChild>(std::vector<std::string>{VELBRIN_EXECUTABLE, "--computer-use-mcp"});
  }
  void TearDown() override {
    // The child goes first, while the X server it uses is still running; x_ is destroyed only with
    // the fixture.
    server_.reset();
    if (display_) XCloseDisplay(display_);
  }

  // A missing answer is recorded as a failure and gives an empty object, so the message names the
  // tool that stayed silent. On success only the result member is returned, without the JSON-RPC
  // envelope.
  json tool(const std::string& name, json arguments = json::object()) {
    const json request = {{"jsonrpc", "2.0"},
                          {"id", ++id_},
                          {"method", "tools/call"},
                          {"params", {{"name", name}, {"arguments", arguments}}}};
    EXPECT_TRUE(server_->write(request.dump() + "\n"));
    auto line = server_->output_line(20s);
    if (!line) {
      ADD_FAILURE() << "no answer to " << name;
      return json::object();
    }
    return json::parse(*line)["result"];
  }

  std::string text_of(const std::string& name, json arguments = json::object()) {
    // An item without a text field, such as an image, gives an empty string.
    return tool(name, std::move(arguments))["content"][0].value("text", "");
  }

  // A mapped window of one solid colour.
  Window solid_window(int x, int y, unsigned width, unsigned height, unsigned long pixel) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixel;
    attributes.override_redirect = False;
    const Window window =
        XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display_, window, "solid");
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
  }

  PrivateXServer x_{"640x480x24"};
  Display* display_ = nullptr;
  std::unique_ptr<PipedChild> server_;
  int id_ = 0;
};

TEST_F(ComputerUse, ScreenshotShowsTheScreenAtItsSize) {
  const Window red = solid_window(50, 60, 100, 80, 0xff0000);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(text_of("screen_size"), "640x480");

  const json shot = tool("screenshot");
  ASSERT_EQ(shot["content"][0]["mimeType"], "image/png");
  const std::string data = shot["content"][0]["data"];
  std::vector<unsigned char> png(data.size());
  std::size_t length = 0;
  // The variant is standard base64 with padding. The call returns 0 only if the text decodes and
  // fits, and length then holds the PNG's true size.
  ASSERT_EQ(sodium_base642bin(png.data(), png.size(), data.data(), data.size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  int width = 0, height = 0, channels = 0;
  // The final 4 forces RGBA output, which the lookup below counts on when it multiplies by four.
  unsigned char* pixels =
      stbi_load_from_memory(png.data(), static_cast<int>(length), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  const auto at = [&](int x, int y) {
    const unsigned char* p = pixels + (y * width + x) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(60, 70), (std::array<int, 3>{255, 0, 0}));
  // The window spans x 50 to 149 and y 60 to 139. This is its last pixel, and (150, 140) is the
  // first one diagonally beyond it, so a size or position off by one shows.
  EXPECT_EQ(at(149, 139), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(150, 140), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(at(5, 5), (std::array<int, 3>{0, 0, 0}));
  stbi_image_free(pixels);

  // The tool's text is itself a JSON document inside the JSON reply, so it is parsed a second
  // time.
  const json windows = json::parse(text_of("list_windows"));
  ASSERT_FALSE(windows.empty());
  // Both sides are parsed and dumped again, which sorts the keys: the values must match, while key
  // order and spacing in the answer do not matter. The app is empty because the window sets no
  // class.
  EXPECT_EQ(windows[0].dump(),
            json::parse(R"({"id":)" + std::to_string(red) +
                        R"(,"title":"solid","app":"","x":50,"y":60,"width":100,"height":80})")
                .dump());
}

TEST_F(ComputerUse, ClickMovesThePointer) {
  // Only the position is given; the click must work without a button or a count.
  EXPECT_EQ(text_of("click", {{"x", 300}, {"y", 200}}), "ok");
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y, &mask);
  EXPECT_EQ(root_x, 300);
  EXPECT_EQ(root_y, 200);
  EXPECT_EQ(text_of("move_mouse", {{"x", 20}, {"y", 30}}), "ok");
  // The second target differs from the first, so a pointer left where the click put it would fail.
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &root_x, &root_y, &x, &y, &mask);
  EXPECT_EQ(std::pair(root_x, root_y), std::pair(20, 30));
}

TEST_F(ComputerUse, TypedTextReachesAnXterm) {
  TempFolder folder;
  const auto typed = folder.path() / "typed.txt";
  // head ends after one line, which ends the shell's command and with it xterm. The exit is used
  // below as the sign that typing arrived.
  ChildProcess xterm(
      {"/usr/bin/xterm", "-geometry", "60x5+10+10", "-e", "sh", "-c", "head -n 1 > '" + typed.string() + "'"},
      {{"DISPLAY", x_.name()}});
  std::optional<std::uint32_t> id;
  // Up to 100 looks with a 100 ms pause between them, so about ten seconds plus the time of the
  // calls. The loop ends early once id is set.
  for (int tries = 0; tries < 100 && !id; ++tries) {
    for (const auto& window : json::parse(text_of("list_windows")))
      if (window["app"] == "XTerm") id = window["id"].get<std::uint32_t>();
    if (!id) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(id);
  // The window must have the focus before typing, or the keys would go elsewhere.
  EXPECT_EQ(text_of("foreground_window", {{"id", *id}}), "ok");
  EXPECT_EQ(text_of("type_text", {{"text", "héllo ~bridge"}}), "ok");
  EXPECT_EQ(text_of("key", {{"chord", "enter"}}), "ok");
  // Waiting for xterm to exit before opening the file ensures that head has finished writing the
  // line.
  EXPECT_EQ(xterm.wait(10s), 0);
  std::ifstream file(typed);
  std::string line;
  std::getline(file, line);
  EXPECT_EQ(line, "héllo ~bridge");
}

}  // namespace
