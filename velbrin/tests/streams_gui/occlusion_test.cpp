// Window occlusion against a private X server with real windows made by the test. No window
// manager runs: the test plays its part (active window, window states, frames).

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../streams/stream_channel.h"
#include "../support/private_x_server.h"
#include "../support/xcb_atom.h"
#include "workspace/window_occlusion_stream.h"
#include "workspace/x11_occlusion.h"

namespace velbrin::workspace {
namespace {

using test_support::PrivateXServer;

// The test's own client: makes windows and sets what a window manager would.
class Client {
 public:
  explicit Client(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  }
  ~Client() { xcb_disconnect(connection_); }
  bool ok() const { return screen_ != nullptr; }
  xcb_window_t root() const { return screen_->root; }

  xcb_window_t window(int x, int y, int width, int height, bool mapped = true, xcb_window_t parent = 0,
                      std::uint16_t window_class = XCB_WINDOW_CLASS_INPUT_OUTPUT) {
    const xcb_window_t id = xcb_generate_id(connection_);
    const bool input_only = window_class == XCB_WINDOW_CLASS_INPUT_ONLY;
    xcb_create_window(connection_, input_only ? 0 : XCB_COPY_FROM_PARENT, id, parent ? parent : root(),
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0, window_class,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    if (mapped) xcb_map_window(connection_, id);
    sync();
    return id;
  }
  // A window with per-pixel alpha (a 32-bit visual), when the server offers one.
  std::optional<xcb_window_t> argb_window(int x, int y, int width, int height) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem; xcb_depth_next(&depths)) {
      if (depths.data->depth != 32) continue;
      const auto visuals = xcb_depth_visuals_iterator(depths.data);
      if (!visuals.rem) continue;
      const xcb_visualid_t visual = visuals.data->visual_id;
      const xcb_colormap_t colormap = xcb_generate_id(connection_);
      xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, colormap, root(), visual);
      const xcb_window_t id = xcb_generate_id(connection_);
      const std::uint32_t values[] = {0, colormap};
      xcb_create_window(connection_, 32, id, root(), static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                        static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                        XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
      xcb_map_window(connection_, id);
      sync();
      return id;
    }
    return std::nullopt;
  }
  void destroy(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
    sync();
  }
  void unmap(xcb_window_t window) {
    xcb_unmap_window(connection_, window);
    sync();
  }
  void lower(xcb_window_t window) { restack(window, XCB_STACK_MODE_BELOW); }
  void raise(xcb_window_t window) { restack(window, XCB_STACK_MODE_ABOVE); }
  void restack(xcb_window_t window, std::uint32_t mode) {
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    sync();
  }
  void states(xcb_window_t window, std::initializer_list<const char*> names) {
    std::vector<std::uint32_t> atoms;
    for (const char* name : names) atoms.push_back(atom(name));
    set(window, "_NET_WM_STATE", XCB_ATOM_ATOM, atoms);
  }
  void active(xcb_window_t window) { set(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window}); }
  void opacity(xcb_window_t window, std::uint32_t value) {
    set(window, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, {value});
  }
  // A property no answer reads (clients set it on each input).
  void user_time(xcb_window_t window, std::uint32_t value) {
    set(window, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL, {value});
  }
  // The ICCCM state a window manager gives a client: 1 normal, 3 iconic (minimized).
  void managed(xcb_window_t window, std::uint32_t state = 1) {
    set(window, "WM_STATE", atom("WM_STATE"), {state, 0});
  }
  // What an EWMH window manager names on the root as it starts, and takes away as it ends.
  void manager_starts() {
    const xcb_window_t check = window(0, 0, 1, 1, false);
    set(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    set(root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
  }
  void manager_ends() {
    xcb_delete_property(connection_, root(), atom("_NET_SUPPORTING_WM_CHECK"));
    sync();
  }
  // The events every client together asked of the window.
  std::uint32_t asked_events(xcb_window_t window) {
    auto* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const std::uint32_t mask = reply ? reply->all_event_masks : 0;
    std::free(reply);
    return mask;
  }

 private:
  std::uint32_t atom(const char* name) { return test_support::intern_atom(connection_, name); }
  void set(xcb_window_t window, const char* name, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    sync();
  }
  // One round trip: the server has handled everything sent before.
  void sync() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_connection_t* connection_;
  xcb_screen_t* screen_ = nullptr;
};

class WindowOcclusionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PrivateXServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (server_->name().empty()) GTEST_SKIP() << "Xvfb could not be started";
    client_.emplace(server_->name());
    ASSERT_TRUE(client_->ok());
    // The watched window: client area (100,100)-(400,300).
    watched_ = client_->window(100, 100, 300, 200);
  }
  // The server outlives the test: a window manager one started is gone for the next.
  void TearDown() override {
    if (client_ && client_->ok()) client_->manager_ends();
  }
  // A connection per question, as the job makes one per poll: atoms the test creates later
  // are then known.
  bool occluded(std::uint64_t window) {
    std::optional<X11Screen> screen = X11Screen::open(server_->name().c_str());
    EXPECT_TRUE(screen);
    return screen && screen->window_is_occluded(window);
  }
  bool occluded() { return occluded(watched_); }
  // A hidden client appears inside `frame`: no event a look asked for tells of it.
  void hide_inside(xcb_window_t frame) {
    const xcb_window_t inner = client_->window(0, 0, 500, 400, true, frame);
    client_->managed(inner);
    client_->states(inner, {"_NET_WM_STATE_HIDDEN"});
  }

  static PrivateXServer* server_;
  std::optional<Client> client_;
  xcb_window_t watched_ = 0;
};
PrivateXServer* WindowOcclusionTest::server_ = nullptr;

TEST_F(WindowOcclusionTest, AnUncoveredWindowIsVisible) { EXPECT_FALSE(occluded()); }

TEST_F(WindowOcclusionTest, ALargerWindowAboveCoversIt) {
  const xcb_window_t cover = client_->window(50, 50, 500, 400);  // shrunk: (74,74)-(526,426)
  EXPECT_TRUE(occluded());
  client_->lower(cover);  // now below: covers nothing
  EXPECT_FALSE(occluded());
}

TEST_F(WindowOcclusionTest, TheBorderBandOfANonMaximizedWindowDoesNotCover) {
  // Bounds (90,90)-(490,390) hold the area, but shrunk by 24 they start at 114.
  const xcb_window_t cover = client_->window(90, 90, 400, 300);
  EXPECT_FALSE(occluded());
  client_->states(cover, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
  EXPECT_TRUE(occluded());  // a maximized window covers with its whole bounds
  client_->states(cover, {"_NET_WM_STATE_MAXIMIZED_VERT"});
  EXPECT_FALSE(occluded());
}

TEST_F(WindowOcclusionTest, AWindowCoveringOnlyPartDoesNotCover) {
  client_->window(0, 0, 300, 800);
  client_->window(300, 0, 300, 800);  // together they cover, but neither alone
  EXPECT_FALSE(occluded());
}

TEST_F(WindowOcclusionTest, TheActiveWindowIsNeverOccluded) {
  client_->window(0, 0, 1280, 800);
  ASSERT_TRUE(occluded());
  client_->active(watched_);
  EXPECT_FALSE(occluded());
  client_->active(0);
}

TEST_F(WindowOcclusionTest, MinimizedAndUnmappedWindowsAreOccluded) {
  client_->states(watched_, {"_NET_WM_STATE_HIDDEN"});
  EXPECT_TRUE(occluded());
  client_->states(watched_, {});
  EXPECT_FALSE(occluded());
  client_->managed(watched_, 3);
  EXPECT_TRUE(occluded());
  client_->managed(watched_, 1);
  EXPECT_FALSE(occluded());
  client_->unmap(watched_);
  EXPECT_TRUE(occluded());
}

TEST_F(WindowOcclusionTest, AGoneWindowIsNotOccluded) {
  client_->window(0, 0, 1280, 800);
  client_->destroy(watched_);
  EXPECT_FALSE(occluded());
  EXPECT_FALSE(occluded(0));
  EXPECT_FALSE(occluded(0x1'0000'0000ull));
}

TEST_F(WindowOcclusionTest, WindowsThatHideNothingDoNotCover) {
  const xcb_window_t hidden = client_->window(0, 0, 1280, 800);
  client_->states(hidden, {"_NET_WM_STATE_HIDDEN"});
  const xcb_window_t translucent = client_->window(0, 0, 1280, 800);
  client_->opacity(translucent, 0x80000000u);
  client_->window(0, 0, 1280, 800, true, 0, XCB_WINDOW_CLASS_INPUT_ONLY);
  client_->window(0, 0, 1280, 800, false);  // never mapped
  EXPECT_FALSE(occluded());
  client_->opacity(translucent, 0xFFFFFFFFu);  // fully opaque counts
  EXPECT_TRUE(occluded());
}

TEST_F(WindowOcclusionTest, AWindowWithPerPixelAlphaDoesNotCover) {
  const std::optional<xcb_window_t> argb = client_->argb_window(0, 0, 1280, 800);
  if (!argb) GTEST_SKIP() << "the server offers no 32-bit visual";
  EXPECT_FALSE(occluded());
  client_->window(0, 0, 1280, 800);
  EXPECT_TRUE(occluded());
}

TEST_F(WindowOcclusionTest, FramesOfAWindowManagerAreStackedAndReadThroughTheirClients) {
  // The watched window inside a frame, and a maximized client inside a frame above it.
  const xcb_window_t own_frame = client_->window(90, 70, 320, 240);
  const xcb_window_t own = client_->window(10, 30, 300, 200, true, own_frame);
  client_->managed(own);
  const xcb_window_t frame = client_->window(80, 60, 340, 260);
  const xcb_window_t inner = client_->window(0, 0, 340, 260, true, frame);
  client_->managed(inner);
  EXPECT_FALSE(occluded(own));  // shrunk frame (104,84) misses (100,100)
  client_->states(inner, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
  EXPECT_TRUE(occluded(own));
  client_->lower(frame);
  EXPECT_FALSE(occluded(own));
}

TEST_F(WindowOcclusionTest, EachFrameAboveIsReadThroughItsOwnClientAtAnyDepth) {
  // Frame a holds its client two levels down; frame b, above a, holds one a level down and a
  // window without WM_STATE beside it.
  const xcb_window_t frame_a = client_->window(80, 60, 340, 260);
  const xcb_window_t middle = client_->window(0, 0, 340, 260, true, frame_a);
  const xcb_window_t deep = client_->window(0, 0, 340, 260, true, middle);
  client_->managed(deep);
  const xcb_window_t frame_b = client_->window(80, 60, 340, 260);
  client_->window(0, 0, 10, 10, true, frame_b);
  const xcb_window_t near = client_->window(0, 0, 340, 260, true, frame_b);
  client_->managed(near);
  EXPECT_FALSE(occluded()) << "both frames shrunk miss the watched area";
  client_->states(deep, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
  EXPECT_TRUE(occluded()) << "a's deep client is maximized";
  client_->states(near, {"_NET_WM_STATE_HIDDEN"});
  EXPECT_TRUE(occluded()) << "b's hidden client takes nothing from a";
  client_->states(deep, {"_NET_WM_STATE_HIDDEN"});
  client_->states(near, {"_NET_WM_STATE_FULLSCREEN"});
  EXPECT_TRUE(occluded()) << "b's client is full screen";
  client_->opacity(near, 0x80000000u);
  EXPECT_FALSE(occluded()) << "b's client is translucent and a's hidden";
}

TEST_F(WindowOcclusionTest, TheJobThatKeepsItsConnectionSeesEachTicksStacking) {
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  const WindowOcclusionJob job = kept_connection_occlusion_job();
  const auto covered = [&](std::uint64_t tick) { return job({{{1, watched_}}, tick}).windows.at(0).covered; };
  const bool first = covered(1);
  const xcb_window_t cover = client_->window(50, 50, 500, 400);
  const bool under_cover = covered(2);
  client_->lower(cover);
  const bool lowered = covered(3);
  client_->raise(cover);
  const WindowOcclusionJob copy = job;  // the stream's copies share the connection
  const bool raised = copy({{{1, watched_}}, 4}).windows.at(0).covered;
  if (saved) {
    ::setenv("DISPLAY", saved->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  EXPECT_FALSE(first);
  EXPECT_TRUE(under_cover);
  EXPECT_FALSE(lowered);
  EXPECT_TRUE(raised);
}

// Something done to the windows, and whether a kept connection counts it as a change.
struct Step {
  const char* what;
  std::function<void()> act;
  bool changed;
};

// A kept connection asks again only after an event that can change the answer; what happens
// inside another window cannot, and the watched window's own states are the toolkit's to tell.
// A window manager ran before the connection was made.
TEST_F(WindowOcclusionTest, AKeptConnectionSeesTheEventsThatCanChangeTheAnswerAndNoOthers) {
  client_->manager_starts();
  std::optional<X11Screen> screen = X11Screen::open(server_->name().c_str());
  ASSERT_TRUE(screen);
  const std::vector<std::uint64_t> handles = {watched_};
  EXPECT_TRUE(screen->changed_since_last_call(handles)) << "a handle seen for the first time";
  EXPECT_FALSE(screen->changed_since_last_call(handles)) << "nothing happened";
  const xcb_window_t other = client_->window(600, 400, 100, 100);
  const std::vector<Step> steps = {
      {"a window inside another one appears", [&] { client_->window(5, 5, 20, 20, true, other); }, false},
      {"a top-level window appears", [&] { client_->window(50, 50, 500, 400); }, true},
      {"a top-level window is lowered", [&] { client_->lower(other); }, true},
      {"the active window changes", [&] { client_->active(other); }, true},
      {"the watched window's state changes", [&] { client_->states(watched_, {"_NET_WM_STATE_HIDDEN"}); },
       false},
      {"another window's state changes", [&] { client_->states(other, {"_NET_WM_STATE_HIDDEN"}); }, false},
      {"the watched window's user time changes", [&] { client_->user_time(watched_, 5); }, false},
      {"a root property no answer reads changes", [&] { client_->user_time(client_->root(), 6); }, false},
      {"the watched window is unmapped", [&] { client_->unmap(watched_); }, true},
  };
  EXPECT_TRUE(screen->changed_since_last_call(handles)) << "the window made for the steps";
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(screen->changed_since_last_call(handles), step.changed) << step.what;
    EXPECT_FALSE(screen->changed_since_last_call(handles)) << "nothing since: " << step.what;
  }
  client_->active(0);  // the root outlives the test; a later window may get this id
}

// The toolkit sets its windows' user time at every key, and reads their states itself: the
// handles' property changes are never asked for, a window manager running or not, nor those of
// a handle that is a window above another, while what else makes a window unseen still counts.
TEST_F(WindowOcclusionTest, TheHandlesOwnPropertiesAreNeverAskedFor) {
  client_->manager_starts();
  std::optional<X11Screen> screen = X11Screen::open(server_->name().c_str());
  ASSERT_TRUE(screen);
  const xcb_window_t ours_above = client_->window(50, 50, 500, 400);
  const std::vector<std::uint64_t> handles = {watched_, ours_above};
  EXPECT_TRUE(screen->changed_since_last_call(handles)) << "handles seen for the first time";
  EXPECT_TRUE(screen->window_is_occluded(watched_)) << "the look read the handle above";
  for (const xcb_window_t handle : {watched_, ours_above}) {
    const std::uint32_t asked = client_->asked_events(handle);
    EXPECT_NE(asked & XCB_EVENT_MASK_STRUCTURE_NOTIFY, 0u) << "its structure";
    EXPECT_EQ(asked & XCB_EVENT_MASK_PROPERTY_CHANGE, 0u) << "its properties";
  }
  const std::vector<Step> steps = {
      {"the watched window is hidden", [&] { client_->states(watched_, {"_NET_WM_STATE_HIDDEN"}); }, false},
      {"the watched window is minimized", [&] { client_->managed(watched_, 3); }, false},
      {"the watched window's user time changes", [&] { client_->user_time(watched_, 11); }, false},
      {"the handle above is hidden", [&] { client_->states(ours_above, {"_NET_WM_STATE_HIDDEN"}); }, false},
      {"the handle above's user time changes", [&] { client_->user_time(ours_above, 12); }, false},
      {"the handle above is lowered", [&] { client_->lower(ours_above); }, true},
      {"the watched window is unmapped", [&] { client_->unmap(watched_); }, true},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(screen->changed_since_last_call(handles), step.changed) << step.what;
  }
}

// A client sets its window's user time on each key press: a wait sleeps through such events, so
// that they cost no look, and ends at the first that may change an answer. A window manager
// running changes nothing: the watched window's own states do not end it either.
TEST_F(WindowOcclusionTest, AWaitSleepsThroughEventsThatChangeNoAnswerAndEndsAtOneThatMay) {
  using std::chrono::milliseconds;
  client_->manager_starts();
  std::optional<X11Screen> screen = X11Screen::open(server_->name().c_str());
  ASSERT_TRUE(screen);
  const std::vector<std::uint64_t> handles = {watched_};
  ASSERT_TRUE(screen->changed_since_last_call(handles)) << "a handle seen for the first time";
  const auto waited = [&](milliseconds longest) {
    const auto start = std::chrono::steady_clock::now();
    screen->wait_for_events(-1, longest);
    return std::chrono::steady_clock::now() - start;
  };
  client_->user_time(watched_, 7);
  client_->user_time(client_->root(), 8);
  client_->states(watched_, {"_NET_WM_STATE_HIDDEN"});
  EXPECT_GE(waited(milliseconds(300)), milliseconds(300))
      << "a user time or the watched window's state ended the wait";
  EXPECT_FALSE(screen->changed_since_last_call(handles));

  client_->user_time(watched_, 9);
  client_->window(50, 50, 500, 400);
  EXPECT_LT(waited(milliseconds(60'000)), milliseconds(60'000)) << "the window that appeared did not end it";
  EXPECT_TRUE(screen->changed_since_last_call(handles)) << "the event taken in the wait counts";
}

// Without events the kept job answers from its last look; the watched window's change is seen at
// the next tick, and a new watch list is looked at whatever happened.
TEST_F(WindowOcclusionTest, TheKeptJobAnswersEachChangeAtTheNextTick) {
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  const WindowOcclusionJob job = kept_connection_occlusion_job();
  const xcb_window_t other = client_->window(900, 500, 100, 100);
  const WindowOcclusionReport first = job({{{1, watched_}}, 1});
  const WindowOcclusionReport again = job({{{1, watched_}}, 1});
  client_->unmap(watched_);
  const WindowOcclusionReport unmapped = job({{{1, watched_}}, 1});
  client_->window(850, 450, 300, 300);  // covers `other`
  const WindowOcclusionReport both = job({{{1, watched_}, {2, other}}, 2});
  if (saved) {
    ::setenv("DISPLAY", saved->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  EXPECT_EQ(first, (WindowOcclusionReport{{{1, watched_, false}}, 1}));
  EXPECT_EQ(again, first);
  EXPECT_EQ(unmapped, (WindowOcclusionReport{{{1, watched_, true}}, 1}));
  EXPECT_EQ(both, (WindowOcclusionReport{{{1, watched_, true}, {2, other, true}}, 2}));
}

// A change no event tells of (a client appearing inside a covering frame) waits for the full
// look: quiet ticks answer from the last look without asking the server.
TEST_F(WindowOcclusionTest, TheKeptJobLooksAgainInFullEverySoManyQuietTicks) {
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  const WindowOcclusionJob job = kept_connection_occlusion_job();
  const xcb_window_t cover = client_->window(50, 50, 500, 400);
  const bool covered = job({{{1, watched_}}, 1}).windows.at(0).covered;
  hide_inside(cover);
  int ticks = 1;
  while (ticks <= kTicksBetweenFullLooks && job({{{1, watched_}}, 1}).windows.at(0).covered) ++ticks;
  if (saved) {
    ::setenv("DISPLAY", saved->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  EXPECT_TRUE(covered);
  EXPECT_EQ(ticks, kTicksBetweenFullLooks) << "the answer came from a look on a quiet tick, or never";
}

// The stream waits between ticks: a wait through events that change no answer leaves the next
// ticks quiet, and the full look still comes every so many of them.
TEST_F(WindowOcclusionTest, AWaitThroughEventsThatChangeNoAnswerLeavesTheTicksQuiet) {
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  const KeptOcclusion look;
  const xcb_window_t cover = client_->window(50, 50, 500, 400);
  std::vector<bool> covered = {look({{{1, watched_}}, 1}).windows.at(0).covered};
  hide_inside(cover);
  for (int tick = 1; tick <= kTicksBetweenFullLooks; ++tick) {
    client_->user_time(watched_, static_cast<std::uint32_t>(tick));
    look.wait_for_change(-1, std::chrono::milliseconds(20));
    covered.push_back(look({{{1, watched_}}, 1}).windows.at(0).covered);
  }
  if (saved) {
    ::setenv("DISPLAY", saved->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  std::vector<bool> expected(kTicksBetweenFullLooks, true);
  expected.push_back(false);
  EXPECT_EQ(covered, expected) << "one look, then quiet ticks until the full look";
}

// The server tells of each change to what a look read of the windows above: a covering window
// turning translucent, or its client hiding, is answered at the next tick, and wakes a wait.
TEST_F(WindowOcclusionTest, AChangeOfAWindowAboveIsAnsweredAtTheNextTick) {
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  const KeptOcclusion look;
  const auto covered = [&] { return look({{{1, watched_}}, 1}).windows.at(0).covered; };
  const xcb_window_t cover = client_->window(50, 50, 500, 400);
  const bool first = covered();
  client_->opacity(cover, 0x80000000u);
  const bool translucent = covered();
  client_->opacity(cover, 0xFFFFFFFFu);
  look.wait_for_change(-1, kReconnectPeriod);
  const bool opaque_after_wait = covered();
  const xcb_window_t frame = client_->window(40, 40, 520, 420);
  const xcb_window_t inner = client_->window(0, 0, 520, 420, true, frame);
  client_->managed(inner);
  client_->destroy(cover);
  const bool framed = covered();
  client_->states(inner, {"_NET_WM_STATE_HIDDEN"});
  const bool inner_hidden = covered();
  if (saved) {
    ::setenv("DISPLAY", saved->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  EXPECT_TRUE(first);
  EXPECT_FALSE(translucent) << "the translucent window was answered from the last look";
  EXPECT_TRUE(opaque_after_wait);
  EXPECT_TRUE(framed);
  EXPECT_FALSE(inner_hidden) << "the framed client's state was answered from the last look";
}

// The stream sleeps until the server tells of a change: each answer comes as the stacking changes,
// and a dropped subscription ends the stream's wait at once (nothing else would end it).
TEST_F(WindowOcclusionTest, TheStreamTellsOfEachChangeAsItComesAndEndsAtOnceWhenDropped) {
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  agents::testing::StreamChannel channel;
  agents::testing::Sent<WindowOcclusionReport> sent;
  const runtime::Subscription subscription = window_occlusion_stream_subscription(
      {{{1, watched_}}, 7}, [&](WindowOcclusionReport report) { return sent.record(std::move(report)); });
  agents::testing::RunningStream stream(std::get<runtime::StreamRecipe>(subscription.recipe).body, channel);
  const auto answers = [&](std::size_t count) {
    // Well before any wait's end: the change woke the stream.
    const auto deadline = std::chrono::steady_clock::now() + kReconnectPeriod / 2;
    while (sent.items().size() < count && std::chrono::steady_clock::now() < deadline)
      channel.receive(std::chrono::milliseconds(5));
    return sent.items().size() >= count;
  };
  const bool first = answers(1);
  const xcb_window_t cover = client_->window(50, 50, 500, 400);
  const bool covered = answers(2);
  client_->lower(cover);
  const bool lowered = answers(3);
  channel.drop();
  const bool ended = stream.ended_within(kReconnectPeriod / 2);
  if (saved) {
    ::setenv("DISPLAY", saved->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  EXPECT_TRUE(first && covered && lowered);
  EXPECT_EQ(sent.items(),
            (std::vector<WindowOcclusionReport>{
                {{{1, watched_, false}}, 7}, {{{1, watched_, true}}, 7}, {{{1, watched_, false}}, 7}}));
  EXPECT_TRUE(ended) << "the stream waited on after its subscription was dropped";
}

TEST_F(WindowOcclusionTest, TheJobAnswersEveryWindowInOrderOnTheDisplayOfTheEnvironment) {
  const xcb_window_t other = client_->window(900, 500, 100, 100);
  client_->window(850, 450, 300, 300);  // covers `other` only
  const char* before = std::getenv("DISPLAY");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("DISPLAY", server_->name().c_str(), 1);
  const WindowOcclusionReport report = window_occlusion_job({{{1, watched_}, {2, other}, {3, 0xDEAD}}, 41});
  ::setenv("DISPLAY", ":999", 1);  // no such server: every window counts as visible
  const WindowOcclusionReport no_display = window_occlusion_job({{{2, other}}, 42});
  if (saved) {
    ::setenv("DISPLAY", saved->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  EXPECT_EQ(report,
            (WindowOcclusionReport{{{1, watched_, false}, {2, other, true}, {3, 0xDEAD, false}}, 41}));
  EXPECT_EQ(no_display, (WindowOcclusionReport{{{2, other, false}}, 42}));
}

}  // namespace
}  // namespace velbrin::workspace
