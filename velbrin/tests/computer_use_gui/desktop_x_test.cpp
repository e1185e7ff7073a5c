// The desktop operations against a private X server: what the screen shows comes back as PNG
// pixels, clicks land where asked, and typed text reaches a real terminal window.

#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "../support/child_process.h"
#include "../support/private_x_server.h"
#include "../support/x_client.h"
#include "computer_use/desktop_windows.h"
#include "computer_use/screen_capture.h"
#include "computer_use/synthetic_input.h"
#include "testing/eventually.h"
#include "testing/temp_folder.h"

namespace velbrin::computer_use {
namespace {

using namespace std::chrono_literals;
using test_support::PrivateXServer;

// Runs the desktop operations in the test process against a private X server and checks their
// effect from a second, independent connection. The operations take no display name, so DISPLAY
// must be set before they run, which SetUp does. Captured PNGs go through decode into an Image for
// pixel checks, while clicks and wheel turns are read back as button events on windows the fixture
// created. Effects that take time in another process, such as xterm opening or writing its file,
// are polled with eventually.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  // Rows lie one after another with four bytes per pixel, and alpha is dropped. In a 640 wide
  // image (120, 70) starts at byte (70 * 640 + 120) * 4 = 179680. Nothing checks the range, so
  // callers must know the size first.
  std::array<int, 3> at(int x, int y) const {
    const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

// Bytes that do not decode give an empty 0 by 0 image instead of a failure, which lets a polling
// caller simply try again.
Image decode(const PngBytes& png) {
  Image image;
  int channels = 0;
  unsigned char* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &image.width,
                                                &image.height, &channels, 4);
  if (pixels == nullptr) return {};
  // The pixels are copied out so that stb's buffer can be released here and the Image owns its
  // memory.
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  return image;
}

using velbrin::testing_support::eventually;

class DesktopX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", server_.name().c_str(), 1);
    display_ = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // A plain window of one colour with a title, mapped at the position.
  Window solid_window(int x, int y, unsigned width, unsigned height, unsigned long pixel, const char* title) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixel;
    // ButtonPressMask makes the server report clicks on the window to this connection, which the
    // click and scroll tests read back.
    attributes.event_mask = ButtonPressMask | ExposureMask;
    const Window window =
        XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display_, window, title);
    XMapRaised(display_, window);
    // The round trip makes sure the server has handled the requests before the code under test
    // looks from its own connection.
    XSync(display_, False);
    return window;
  }

  PrivateXServer server_{"640x480x24"};
  Display* display_ = nullptr;
};

TEST_F(DesktopX, ScreenshotHasTheScreenSizeAndShowsTheWindows) {
  const Window red = solid_window(100, 50, 80, 60, 0xFF0000, "red square");
  const Window blue = solid_window(300, 200, 40, 30, 0x0000FF, "blue square");

  const auto size = monitor_size();
  ASSERT_TRUE(size) << size.error();
  EXPECT_EQ(size->width, 640u);
  EXPECT_EQ(size->height, 480u);

  Image screen;
  ASSERT_TRUE(eventually([&] {
    const auto png = capture_monitor_png();
    if (!png) return false;
    screen = decode(*png);
    // The size is tested before the pixel, since at() on an empty image would read out of bounds.
    return screen.width == 640 && screen.height == 480 && screen.at(120, 70) == std::array{255, 0, 0};
  })) << "the screenshot never showed the red window";
  // Blue covers x 300 to 339 and y 200 to 229, so (310, 210) is inside. (99, 70) is the column
  // just left of the red window, which begins at x 100, and catches a shift by one pixel.
  EXPECT_EQ(screen.at(310, 210), (std::array{0, 0, 255}));
  EXPECT_EQ(screen.at(10, 10), (std::array{0, 0, 0}));
  EXPECT_EQ(screen.at(99, 70), (std::array{0, 0, 0}));

  const auto shot = capture_window_png(static_cast<std::uint32_t>(blue));
  ASSERT_TRUE(shot) << shot.error();
  const Image window = decode(*shot);
  EXPECT_EQ(window.width, 40);
  EXPECT_EQ(window.height, 30);
  EXPECT_EQ(window.at(0, 0), (std::array{0, 0, 255}));
  // The last pixel of a 40 by 30 window; with (0, 0) it shows that the capture spans the window
  // from corner to corner.
  EXPECT_EQ(window.at(39, 29), (std::array{0, 0, 255}));

  const auto missing = capture_window_png(123);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "window 123 not found");
  (void)red;
}

TEST_F(DesktopX, WindowListIsTopFirstWithTitlesAndBounds) {
  const Window lower = solid_window(10, 20, 50, 40, 0x00FF00, "lower");
  // Created and raised last, so it is on top and must be listed first. Its negative x has to come
  // back unclamped.
  const Window upper = solid_window(-5, 30, 70, 60, 0xFFFFFF, "upper");
  // A window of this very process is left out.
  const Window own = solid_window(200, 200, 10, 10, 0xFFFFFF, "own");
  // Xlib takes 32-bit property data as an array of long, even where long has 64 bits, so the pid
  // is held in a long.
  const long pid = ::getpid();
  XChangeProperty(display_, own, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XSync(display_, False);
  auto session = XSession::open();
  ASSERT_TRUE(session) << session.error();
  const auto windows = list_top_level_windows(*session);
  ASSERT_TRUE(windows) << windows.error();
  // Three windows are mapped, but the one carrying this process's pid is skipped. The other two
  // set no pid and stay in the list.
  ASSERT_EQ(windows->size(), 2u);
  EXPECT_EQ((*windows)[0].id, static_cast<std::uint32_t>(upper));
  EXPECT_EQ((*windows)[0].title, "upper");
  EXPECT_EQ((*windows)[0].x, -5);
  EXPECT_EQ((*windows)[0].width, 70u);
  EXPECT_EQ((*windows)[1].id, static_cast<std::uint32_t>(lower));
  EXPECT_EQ((*windows)[1].y, 20);
  EXPECT_EQ((*windows)[1].height, 40u);
}

TEST_F(DesktopX, ClicksMoveThePointerAndPressTheNamedButton) {
  // It fills the whole screen, so a press at any of the case positions is delivered to this
  // window.
  const Window target = solid_window(0, 0, 640, 480, 0x808080, "target");
  struct Case {
    std::int32_t x, y;
    std::string button;
    std::uint32_t count;
    std::vector<unsigned> presses;
  };
  // Expected presses use X button numbers: 1 left, 2 middle, 3 right. The second case shows two
  // edges: "Right" with a capital is not taken as right and presses button 1, and a count of 0
  // still clicks once.
  const std::vector<Case> cases = {
      {200, 150, "left", 1, {1}},  {10, 20, "Right", 0, {1}},     {630, 470, "right", 1, {3}},
      {5, 5, "middle", 2, {2, 2}}, {320, 240, "left", 2, {1, 1}},
  };
  for (const Case& c : cases) {
    XSync(display_, True);  // drop what earlier cases left
    const auto clicked = click_at(c.x, c.y, c.button, c.count);
    ASSERT_TRUE(clicked) << clicked.error();
    Window root, child;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, target, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    EXPECT_EQ(root_x, c.x);
    EXPECT_EQ(root_y, c.y);
    std::vector<unsigned> presses;
    // The click came through another connection; this round trip brings its events into the local
    // queue before XPending counts them.
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // The window also selects expose events, so anything but a press is passed over.
      if (event.type == ButtonPress) {
        presses.push_back(event.xbutton.button);
        EXPECT_EQ(event.xbutton.x_root, c.x);
      }
    }
    EXPECT_EQ(presses, c.presses) << c.button << " x" << c.count;
  }
}

TEST_F(DesktopX, ScrollNotchesAreWheelButtons) {
  solid_window(0, 0, 640, 480, 0x808080, "target");
  // Wheel buttons go to the window under the pointer, so the pointer is first put over the target.
  // The discarding XSync below then removes this click's own press.
  ASSERT_TRUE(click_at(100, 100, "left", 1));
  XSync(display_, True);
  // Each notch is one press: positive counts use button 5, negative ones button 4. An empty stop
  // token never asks to stop.
  ASSERT_TRUE(scroll_wheel(2, {}));
  ASSERT_TRUE(scroll_wheel(-1, {}));
  std::stop_source stopped;
  // The stop is requested before the call, so the three notches add nothing to the queue, yet the
  // call still reports success.
  stopped.request_stop();
  ASSERT_TRUE(scroll_wheel(3, stopped.get_token())) << "a stopped burst presses nothing";
  std::vector<unsigned> presses;
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ButtonPress) presses.push_back(event.xbutton.button);
  }
  EXPECT_EQ(presses, (std::vector<unsigned>{5, 5, 4}));
}

TEST_F(DesktopX, TypedTextAndChordsReachATerminalWindow) {
  testing_support::TempFolder folder;
  const auto typed = folder.path() / "typed.txt";
  // head takes one line and ends, leaving exactly what the terminal delivered in the file. UTF-8
  // mode and locale are set because the text holds a non-ASCII letter.
  test_support::ChildProcess xterm(
      {"/usr/bin/xterm", "-title", "computer-use target", "-geometry", "60x10+0+0", "-u8", "-e", "/bin/sh",
       "-c", "stty -echo; head -n 1 > '" + typed.string() + "'"},
      {{"DISPLAY", server_.name()}, {"LC_ALL", "C.UTF-8"}});
  auto session = XSession::open();
  ASSERT_TRUE(session) << session.error();
  std::uint32_t window = 0;
  // The list is asked again until xterm shows up. 0 serves as not found, since no X window has
  // that id.
  ASSERT_TRUE(eventually([&] {
    const auto windows = list_top_level_windows(*session);
    for (const WindowListEntry& entry : windows.value_or(std::vector<WindowListEntry>{}))
      if (entry.title == "computer-use target" && entry.app == "xterm") window = entry.id;
    return window != 0;
  })) << "xterm never mapped its window";
  const auto foreground = bring_window_to_foreground(*session, window);
  // Typed keys go to the focused window, so this must succeed before any typing.
  ASSERT_TRUE(foreground) << foreground.error();
  std::this_thread::sleep_for(300ms);  // the shell sets up the terminal before reading

  ASSERT_TRUE(type_unicode_text("junk"));
  ASSERT_TRUE(press_key_chord("ctrl+u"));  // the terminal's line kill: only what follows is kept
  const auto text = type_unicode_text("Hello, World! é ~");
  ASSERT_TRUE(text) << text.error();
  ASSERT_TRUE(press_key_chord("Enter"));

  std::string line;
  // The shell creates the file before head has read anything, so its existence proves nothing; the
  // wait is for a line with content.
  EXPECT_TRUE(eventually([&] {
    std::ifstream in(typed);
    std::getline(in, line);
    return !line.empty();
  }));
  EXPECT_EQ(line, "Hello, World! é ~");

  // A chord that is not understood comes back as an error naming the chord.
  const auto bad = press_key_chord("ctrl+f5");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "bad chord: ctrl+f5");
}

TEST_F(DesktopX, AWindowThatIsGoneCannotBeBroughtForward) {
  auto session = XSession::open();
  ASSERT_TRUE(session) << session.error();
  // No window has this id, and the call must report that instead of succeeding.
  const auto result = bring_window_to_foreground(*session, 123);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "could not bring window to foreground");
}

}  // namespace
}  // namespace velbrin::computer_use
