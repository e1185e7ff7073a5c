// What the window system reports about a window reaches its state: the native handle, minimised,
// maximised, fullscreen and covered; and a window's opening and closing leave no stale window behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "../../support/message_printer.h"

#include "app/app_update.h"
#include "app/subscriptions.h"
#include "native_pane/surface_signal.h"
#include "session/terminal.h"
#include "testing/temp_folder.h"
#include "vt/shared_screen.h"
#include "workspace/window_occlusion_stream.h"
#include "workspace/window_visibility.h"

namespace velbrin::workspace {
namespace {

constexpr runtime::WindowId kMain{7};
constexpr runtime::WindowId kDetached{8};

class WindowStateReports : public ::testing::Test {
 protected:
  runtime::Task update(runtime::AppMessage message) {
    return app::app_update(app, std::move(message), context);
  }
  void open(runtime::WindowId window, runtime::WindowKind kind) {
    update(runtime::WindowOpened{std::nullopt, window, kind, false});
  }
  runtime::WindowState& state(runtime::WindowId window) { return app.window_states.at(window); }

  app::App app;
  testing_support::TempFolder config;
  app::UpdateContext context{.config_dir = config.path()};
};

// A surface that a pane shows through holds a claim.
std::shared_ptr<native_pane::NativeTerminalSurface> claimed_surface() {
  auto surface = std::make_shared<native_pane::NativeTerminalSurface>(native_pane::SurfaceContent::Terminal);
  EXPECT_TRUE(native_pane::claim_native_surface_frame(surface, 1));
  return surface;
}

bool claimed(const runtime::WindowState& window) {
  std::lock_guard lock(window.native_surface->signal->mutex);
  return window.native_surface->signal->state.claimed;
}

// The reply that the task's window query would turn into a message.
std::optional<runtime::AppMessage> window_query_reply(const runtime::Task& task,
                                                      const runtime::WindowWork& work,
                                                      runtime::WindowReply reply) {
  for (const runtime::TaskItem& item : task.items) {
    const auto* query = std::get_if<runtime::WindowActionItem>(&item);
    if (query != nullptr && query->action.work == work) return query->reply(std::move(reply));
  }
  return std::nullopt;
}

TEST_F(WindowStateReports, AnOpenedWindowAsksForItsNativeHandleAndBecomesTheLastFocused) {
  const runtime::Task opened =
      update(runtime::WindowOpened{std::nullopt, kMain, runtime::WindowKind::Main, true});
  EXPECT_EQ(app.last_focused_window, kMain);
  EXPECT_EQ(window_query_reply(opened, runtime::ResolveRootWindow{}, runtime::RootWindow{true, 0x2a00005}),
            std::optional<runtime::AppMessage>(WindowHandleReported{0x2a00005, kMain}));
  // A handle of a window system the coverage test cannot read is no handle.
  EXPECT_EQ(window_query_reply(opened, runtime::ResolveRootWindow{}, runtime::RootWindow{false, 0x2a00005}),
            std::optional<runtime::AppMessage>(WindowHandleReported{std::nullopt, kMain}));

  // A later window, detached or main, is the last focused one too; the first main window stays main.
  open(kDetached, runtime::WindowKind::Detached);
  EXPECT_EQ(app.last_focused_window, kDetached);
  EXPECT_EQ(app.main_window, kMain);
}

TEST_F(WindowStateReports, TheHandleStartsTheOcclusionPoll) {
  open(kMain, runtime::WindowKind::Main);
  const auto polled = [&] {
    const std::string key = window_occlusion_stream_key({{{kMain.value, 0x51}}, app.occlusion_epoch});
    const std::vector<runtime::Subscription> batch = app::build_subscriptions(app, {});
    return std::any_of(batch.begin(), batch.end(),
                       [&](const runtime::Subscription& s) { return s.key == key; });
  };
  EXPECT_FALSE(polled());
  update(WindowHandleReported{0x51, kMain});
  EXPECT_EQ(state(kMain).native_handle, std::optional<std::uint64_t>(0x51));
  EXPECT_TRUE(polled());

  // An absent handle clears the known one, and the poll stops.
  update(WindowHandleReported{std::nullopt, kMain});
  EXPECT_EQ(state(kMain).native_handle, std::nullopt);
  EXPECT_FALSE(polled());
  // A window that is gone takes nothing.
  update(WindowHandleReported{0x52, runtime::WindowId{99}});
  EXPECT_FALSE(app.window_states.contains(runtime::WindowId{99}));
}

TEST_F(WindowStateReports, MinimizedMaximizedAndFullscreenFollowTheReports) {
  open(kMain, runtime::WindowKind::Main);
  // Opened last, the detached window is the last focused one; the reports below are the main
  // window's.
  open(kDetached, runtime::WindowKind::Detached);
  struct Case {
    runtime::AppMessage report;
    bool minimized, maximized, fullscreen;
  };
  const Case cases[] = {
      {WindowMinimizedReported{kMain, true}, true, false, false},
      // The toolkit did not know: nothing changes.
      {WindowMinimizedReported{kMain, std::nullopt}, true, false, false},
      {WindowMinimizedReported{kMain, false}, false, false, false},
      {WindowMaximizedReported{kMain, true}, false, true, false},
      {WindowFullscreenReported{kMain, true}, false, true, true},
      {WindowMaximizedReported{kMain, false}, false, false, true},
      {WindowFullscreenReported{kMain, false}, false, false, false},
      // Reports for a window that is gone change nothing.
      {WindowMinimizedReported{runtime::WindowId{99}, true}, false, false, false},
      {WindowMaximizedReported{runtime::WindowId{99}, true}, false, false, false},
      {WindowFullscreenReported{runtime::WindowId{99}, true}, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(update(c.report).empty());
    const runtime::WindowState& window = state(kMain);
    EXPECT_EQ(window.minimized, c.minimized) << ::testing::PrintToString(c.report);
    EXPECT_EQ(window.maximized, c.maximized) << ::testing::PrintToString(c.report);
    EXPECT_EQ(window.fullscreen, c.fullscreen) << ::testing::PrintToString(c.report);
  }
}

TEST_F(WindowStateReports, AMinimizedReportForTheLastFocusedWindowIsIgnoredAndAnyOtherReleasesItsSurface) {
  open(kMain, runtime::WindowKind::Main);
  open(kDetached, runtime::WindowKind::Detached);
  for (const runtime::WindowId window : {kMain, kDetached}) state(window).native_surface = claimed_surface();

  update(WindowMinimizedReported{kDetached, true});
  EXPECT_FALSE(state(kDetached).minimized) << "the last focused window is not taken for minimized";
  EXPECT_TRUE(claimed(state(kDetached)));

  update(WindowMinimizedReported{kMain, true});
  EXPECT_TRUE(state(kMain).minimized);
  EXPECT_FALSE(claimed(state(kMain))) << "the surface lets go of its frame at once";

  // Once the focus has moved on, the window that had it can be minimized too.
  update(WindowFocused{kMain});
  update(WindowMinimizedReported{kDetached, true});
  EXPECT_TRUE(state(kDetached).minimized);
  EXPECT_FALSE(claimed(state(kDetached)));
}

TEST_F(WindowStateReports, AWindowUnder200UnitsEitherWayCountsAsMinimizedReleasesItsSurfaceAndIsNotLaidOut) {
  open(kMain, runtime::WindowKind::Main);
  app.cell_size = {10, 20};
  state(kMain).side_panel_collapsed = true;
  const dock::PaneId pane =
      app.panes.insert({.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  state(kMain).dock.insert_tab(state(kMain).dock.root, 0, pane);
  const auto grid = [&] {
    const auto& screen = app.panes.find(pane)->terminal->screen();
    std::lock_guard lock(screen->mutex);
    return std::pair<int, int>{screen->screen.cols, screen->screen.rows};
  };
  struct Case {
    element::Size size;
    bool minimized;
  };
  const Case cases[] = {
      {{199, 600}, true}, {{199.5f, 600}, true}, {{200, 600}, false}, {{201, 600}, false},
      {{600, 199}, true}, {{600, 199.5f}, true}, {{600, 200}, false}, {{600, 201}, false},
      {{199, 199}, true}, {{200, 200}, false},   {{0, 0}, true},      {{1280, 800}, false},
  };
  for (const Case& c : cases) {
    const std::string size = std::to_string(c.size.width) + " x " + std::to_string(c.size.height);
    update(WindowGeometryChanged{kMain, std::nullopt, element::Size{1000, 700}});
    const std::pair<int, int> before = grid();
    state(kMain).native_surface = claimed_surface();
    update(WindowGeometryChanged{kMain, std::nullopt, c.size});
    EXPECT_EQ(state(kMain).window_size, c.size) << size;
    EXPECT_EQ(state(kMain).minimized, c.minimized) << size;
    EXPECT_EQ(claimed(state(kMain)), !c.minimized) << size << ": the pending native frame is let go";
    EXPECT_EQ(grid() == before, c.minimized) << size << ": only a window large enough is laid out";
  }
  // A move alone says nothing of the size.
  update(WindowGeometryChanged{kMain, element::Point{5, 6}, element::Size{100, 100}});
  update(WindowGeometryChanged{kMain, element::Point{7, 8}, std::nullopt});
  EXPECT_TRUE(state(kMain).minimized);
  EXPECT_EQ(state(kMain).position, (element::Point{7, 8}));
}

TEST_F(WindowStateReports, EdgeGripsResizeOnlyAWindowTheWindowSystemCallsNormal) {
  open(kMain, runtime::WindowKind::Main);
  const auto resizes = [&] { return !update(StartWindowEdgeResize{kMain, 6}).empty(); };
  EXPECT_TRUE(resizes());
  update(WindowMaximizedReported{kMain, true});
  EXPECT_FALSE(resizes());
  update(WindowMaximizedReported{kMain, false});
  EXPECT_TRUE(resizes());
  update(WindowFullscreenReported{kMain, true});
  EXPECT_FALSE(resizes());
  update(WindowFullscreenReported{kMain, false});
  EXPECT_TRUE(resizes());
}

TEST_F(WindowStateReports, OcclusionReportsOfTheCurrentFocusSetTheCoveredFlag) {
  open(kMain, runtime::WindowKind::Main);
  open(kDetached, runtime::WindowKind::Detached);
  update(WindowHandleReported{0x61, kMain});
  update(WindowHandleReported{0x62, kDetached});
  const std::uint64_t sequence = app.occlusion_epoch;

  for (const runtime::WindowId window : {kMain, kDetached}) state(window).native_surface = claimed_surface();
  update(WindowOcclusionReported{{{kMain, 0x61, true}, {kDetached, 0x62, false}}, sequence});
  EXPECT_TRUE(state(kMain).covered);
  EXPECT_FALSE(state(kDetached).covered);
  EXPECT_FALSE(claimed(state(kMain))) << "a covered window's pending native frame is let go";
  EXPECT_TRUE(claimed(state(kDetached)));

  // A handle that is no longer the window's, and a window that is gone, change nothing.
  update(WindowOcclusionReported{{{kDetached, 0x99, true}, {runtime::WindowId{99}, 0x62, true}}, sequence});
  EXPECT_FALSE(state(kDetached).covered);

  // A focus change makes every report computed before it stale, and uncovers the focused window.
  update(WindowFocused{kMain});
  EXPECT_NE(app.occlusion_epoch, sequence);
  EXPECT_FALSE(state(kMain).covered);
  update(WindowOcclusionReported{{{kMain, 0x61, true}, {kDetached, 0x62, true}}, sequence});
  EXPECT_FALSE(state(kMain).covered);
  EXPECT_FALSE(state(kDetached).covered);
  update(WindowOcclusionReported{{{kDetached, 0x62, true}}, app.occlusion_epoch});
  EXPECT_TRUE(state(kDetached).covered);
  update(WindowOcclusionReported{{{kDetached, 0x62, false}}, app.occlusion_epoch});
  EXPECT_FALSE(state(kDetached).covered);

  // Losing the focus is a focus change too.
  const std::uint64_t focused = app.occlusion_epoch;
  update(WindowUnfocused{kMain});
  EXPECT_NE(app.occlusion_epoch, focused);
  update(WindowOcclusionReported{{{kDetached, 0x62, true}}, focused});
  EXPECT_FALSE(state(kDetached).covered);

  // So is the window manager's new word on a window's states, which the stream does not watch.
  const std::uint64_t before_states = app.occlusion_epoch;
  update(WindowManagerStateSet{kDetached});
  EXPECT_NE(app.occlusion_epoch, before_states);
  update(WindowOcclusionReported{{{kDetached, 0x62, true}}, before_states});
  EXPECT_FALSE(state(kDetached).covered);
  update(WindowOcclusionReported{{{kDetached, 0x62, true}}, app.occlusion_epoch});
  EXPECT_TRUE(state(kDetached).covered);
}

TEST_F(WindowStateReports, ClosingTheLastFocusedWindowHandsTheFocusRecordToTheMainWindow) {
  open(kMain, runtime::WindowKind::Main);
  open(kDetached, runtime::WindowKind::Detached);
  update(WindowHandleReported{0x71, kDetached});
  update(WindowOcclusionReported{{{kDetached, 0x71, true}}, app.occlusion_epoch});
  ASSERT_TRUE(state(kDetached).covered);
  ASSERT_EQ(app.last_focused_window, kDetached);

  update(WindowClosed{kDetached});
  EXPECT_EQ(app.last_focused_window, kMain);
  EXPECT_EQ(runtime::target_window_id(app), kMain);

  // With the main window gone there is no window to hand it to.
  update(WindowClosed{kMain});
  EXPECT_EQ(app.main_window, std::nullopt);
  EXPECT_EQ(app.last_focused_window, std::nullopt);
}

TEST_F(WindowStateReports, ClosingAWindowThatIsNotTheLastFocusedKeepsTheRecord) {
  open(kMain, runtime::WindowKind::Main);
  open(kDetached, runtime::WindowKind::Detached);
  update(WindowFocused{kMain});
  update(WindowClosed{kDetached});
  EXPECT_EQ(app.last_focused_window, kMain);
  // Closing the main window while a detached one stays: the focus record goes with it.
  open(kDetached, runtime::WindowKind::Detached);
  update(WindowFocused{kMain});
  update(WindowClosed{kMain});
  EXPECT_EQ(app.main_window, std::nullopt);
  EXPECT_EQ(app.last_focused_window, std::nullopt);
}

TEST_F(WindowStateReports, ClosingAWindowClosesTheShareAndJoinDialogsBoundToIt) {
  struct Case {
    runtime::WindowId dialogs_in;
    bool closed;
  };
  for (const Case c : {Case{kDetached, true}, {kMain, false}}) {
    app = app::App{};
    open(kMain, runtime::WindowKind::Main);
    open(kDetached, runtime::WindowKind::Detached);
    app.share_dialog.emplace().window = c.dialogs_in;
    app.join_dialog.emplace().window = c.dialogs_in;
    app.join_dialog->invite_text = "invite";
    update(WindowClosed{kDetached});
    EXPECT_EQ(app.share_dialog.has_value(), !c.closed) << c.dialogs_in.value;
    EXPECT_EQ(app.join_dialog.has_value(), !c.closed) << c.dialogs_in.value;
  }
}

}  // namespace
}  // namespace velbrin::workspace
