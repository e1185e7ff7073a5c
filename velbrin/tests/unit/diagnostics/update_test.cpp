/*
 * Checks the message catalogue, the message statistics, the interface scale and the way the app
 * reacts to window messages. The app tests feed messages to app_update one at a time and look at
 * both results: the changed App and the returned task, whose items are the actions still to be
 * carried out. Nothing carries them out here, so the test sends the follow-up messages itself,
 * such as WindowClosed after a CloseWindow action. In the window test the steps build on one
 * another, so their order matters. Times are passed in or set back by hand, so nothing sleeps.
 */
#include "app/app_update.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../support/message_printer.h"

#include "diagnostics/panic.h"
#include "runtime/message_catalogue.h"
#include "runtime/message_stats.h"
#include "testing/temp_folder.h"

namespace velbrin::diagnostics {
namespace {

using namespace std::chrono_literals;

TEST(MessageCatalogue, NamesNumbersAndClasses) {
  EXPECT_EQ(runtime::message_name(0), "Ignored");
  EXPECT_EQ(runtime::message_name(204), "CheckForUpdates");
  EXPECT_EQ(runtime::message_name(281), "WindowOpened");
  EXPECT_EQ(runtime::message_name(317), "TestReportRead");
  // The two messages of the searchable font lists follow the original catalogue.
  EXPECT_EQ(runtime::message_name(318), "FontPickerQueryChanged");
  EXPECT_EQ(runtime::message_name(319), "FontPreviewChanged");
  // The launch presets editor's messages follow them, then the Agent Dock's clock and the
  // forgetting of a recent session, then the answer before a busy pane closes, then the SSH
  // configuration's aliases read for the host editor, then a host's test again on its own, then
  // the window manager's word on a window's states.
  EXPECT_EQ(runtime::message_name(320), "OpenLaunchPresetsEditor");
  EXPECT_EQ(runtime::message_name(333), "ConfirmDeleteLaunchPreset");
  EXPECT_EQ(runtime::message_name(334), "AgentDockClockTick");
  EXPECT_EQ(runtime::message_name(335), "ForgetRecentSession");
  EXPECT_EQ(runtime::message_name(336), "PaneCloseAnswered");
  EXPECT_EQ(runtime::message_name(337), "SshHostAliasesRead");
  EXPECT_EQ(runtime::message_name(338), "SshHostRechecked");
  EXPECT_EQ(runtime::message_name(339), "WindowManagerStateSet");
  // One past the last message. A number outside the catalogue has no name, and adding a message
  // moves this boundary.
  EXPECT_EQ(runtime::message_name(340), std::nullopt);

  // The other direction: a message value gives the number under which its name is listed, as with
  // 204 for CheckForUpdates above.
  EXPECT_EQ(runtime::message_number(runtime::Ignored{}), 0);
  EXPECT_EQ(runtime::message_number(self_update::CheckForUpdates{false}), 204);
  EXPECT_EQ(runtime::message_number(runtime::WindowOpened{}), 281);
  EXPECT_EQ(runtime::message_number(scheduled_input::ScheduleWindowKey{}), 144);
  EXPECT_EQ(runtime::message_number(test_loop::TestLoopTick{}), 316);

  struct Case {
    std::uint16_t number;
    std::string_view class_name;
  };
  // The numbers of a class need not be adjacent: 291 and 293 are "window" while 292 between them
  // is "event", and 77 is "other" although 76 and 80 are "dock". A new message therefore needs its
  // class checked, not assumed from its neighbours.
  for (const Case c :
       {Case{3, "repaint"}, {50, "event"},        {51, "event"},   {292, "event"},      {97, "terminal"},
        {99, "terminal"},   {76, "dock"},         {80, "dock"},    {81, "live_status"}, {84, "live_status"},
        {5, "auto_scroll"}, {70, "project_load"}, {8, "reap"},     {7, "shutdown"},     {24, "watchdog"},
        {38, "watchdog"},   {316, "test_loop"},   {281, "window"}, {291, "window"},     {293, "window"},
        {296, "window"},    {303, "drag"},        {305, "drag"},   {0, "other"},        {292 - 1, "window"},
        {297, "other"},     {302, "other"},       {317, "other"},  {77, "other"},       {319, "other"},
        {320, "other"},     {333, "other"},       {338, "other"},  {339, "window"}}) {
    EXPECT_EQ(runtime::message_class_name(runtime::message_class(c.number)), c.class_name) << c.number;
  }
}

TEST(MessageStats, ReportsOncePerSecondAndStartsAgainFromZero) {
  const runtime::MessageStats::Clock::time_point start{};
  runtime::MessageStats stats(start);
  // Half a second after the start no report is due, but the message is counted.
  EXPECT_EQ(stats.count(runtime::MessageClass::Window, start + 500ms), std::nullopt);
  // The message that triggers the report is part of it: 2 messages in 1.5 seconds give 1.3 per
  // second.
  EXPECT_EQ(stats.count(runtime::MessageClass::Window, start + 1500ms),
            "VELBRIN_RENDER_STATS messages total=1.3/s repaint=0 event=0 terminal=0 dock=0 live_status=0 "
            "auto_scroll=0 project_load=0 reap=0 shutdown=0 watchdog=0 test_loop=0 window=2 drag=0 other=0");
  // The second period starts at the last report, 1500 ms, so only 900 ms have passed here. At 2500
  // ms it is a full second, with 2 messages and the window count back at 0.
  EXPECT_EQ(stats.count(runtime::MessageClass::Repaint, start + 2400ms), std::nullopt);
  EXPECT_EQ(stats.count(runtime::MessageClass::Other, start + 2500ms),
            "VELBRIN_RENDER_STATS messages total=2.0/s repaint=1 event=0 terminal=0 dock=0 live_status=0 "
            "auto_scroll=0 project_load=0 reap=0 shutdown=0 watchdog=0 test_loop=0 window=0 drag=0 other=1");
}

TEST(MessageStats, ClockBeforeTheLastReportWritesNothing) {
  // Placed 10 seconds into the clock so that going back 5 seconds still gives a positive time.
  const runtime::MessageStats::Clock::time_point start = runtime::MessageStats::Clock::time_point{} + 10s;
  runtime::MessageStats stats(start);
  EXPECT_EQ(stats.count(runtime::MessageClass::Other, start - 5s), std::nullopt);
  // Exactly one second after the start is enough for a report, and the earlier step back has not
  // moved the start of the period.
  EXPECT_NE(stats.count(runtime::MessageClass::Other, start + 1s), std::nullopt);
}

// The logical size times the divisor stays the same: 1025 x 1.2 is 1230 at zoom 0, and 854.1667 x
// 1.44 is 1230 at zoom 1.
TEST(InterfaceScale, FirstWindowOpensAtTheSameScreenSizeAtEveryZoom) {
  EXPECT_FLOAT_EQ(runtime::interface_scale(0), 1.2f);
  EXPECT_FLOAT_EQ(1230 / runtime::interface_scale_divisor(0), 1025.0f);
  EXPECT_FLOAT_EQ(600 / runtime::interface_scale_divisor(0), 500.0f);
  EXPECT_NEAR(1230 / runtime::interface_scale_divisor(1), 854.1667f, 1e-3);
  EXPECT_NEAR(600 / runtime::interface_scale_divisor(1), 416.6667f, 1e-3);
  // A very negative zoom would bring the scale down to about zero. The lower bound keeps a
  // division by it finite.
  EXPECT_GE(runtime::interface_scale_divisor(-1000), std::numeric_limits<float>::epsilon());
}

TEST(AppUpdate, WindowBookkeeping) {
  app::App app;
  const testing_support::TempFolder config;
  const app::UpdateContext context{.config_dir = config.path()};
  // An opened window asks for its native handle, its scale and (the switch left unset) its
  // native terminal surface.
  const char* native_switch = std::getenv("VELBRIN_NATIVE_TERMINAL");
  // Copied into a string because the pointer from getenv may no longer be valid once the variable
  // is unset.
  const std::optional<std::string> switch_before =
      native_switch != nullptr ? std::optional<std::string>(native_switch) : std::nullopt;
  unsetenv("VELBRIN_NATIVE_TERMINAL");
  const runtime::Task opened = app::app_update(
      app, runtime::WindowOpened{std::nullopt, {7}, runtime::WindowKind::Main, true}, context);
  // Put back before the first ASSERT, which leaves the test on failure and would otherwise keep
  // the variable unset for later tests.
  if (switch_before) setenv("VELBRIN_NATIVE_TERMINAL", switch_before->c_str(), 1);
  ASSERT_EQ(opened.items.size(), 3u);
  EXPECT_EQ(std::get<runtime::WindowActionItem>(opened.items[0]).action,
            (runtime::WindowAction{{7}, runtime::ResolveRootWindow{}}));
  EXPECT_EQ(std::get<runtime::WindowActionItem>(opened.items[1]).action,
            (runtime::WindowAction{{7}, runtime::QueryWindowScale{}}));
  EXPECT_EQ(std::get<runtime::WindowActionItem>(opened.items[2]).action,
            (runtime::WindowAction{{7}, runtime::CreateNativeSurface{true}}));
  EXPECT_EQ(app.main_window, runtime::WindowId{7});
  ASSERT_TRUE(app.window_states.contains({7}));

  app::app_update(app, runtime::WindowOpened{std::nullopt, {8}, runtime::WindowKind::Detached, false},
                  context);
  // A detached window does not take over the role of main window.
  EXPECT_EQ(app.main_window, runtime::WindowId{7});
  app::app_update(app, workspace::WindowFocused{{8}}, context);
  EXPECT_EQ(app.last_focused_window, runtime::WindowId{8});
  // The target window follows the focus, not the main window.
  EXPECT_EQ(runtime::target_window_id(app), runtime::WindowId{8});

  app::app_update(app, workspace::WindowGeometryChanged{{8}, std::nullopt, element::Size{300, 200}}, context);
  EXPECT_EQ(app.window_states.at({8}).window_size, (element::Size{300, 200}));

  // A detached window's close request asks for one thing, closing it. The focus record is checked
  // after the WindowClosed message that follows.
  const runtime::Task detached = app::app_update(app, runtime::WindowCloseRequested{{8}}, context);
  ASSERT_EQ(detached.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(detached.items[0]).action,
            runtime::ToolkitAction(runtime::CloseWindow{{8}}));
  app::app_update(app, workspace::WindowClosed{{8}}, context);
  // The focus record goes back to the main window.
  EXPECT_EQ(app.last_focused_window, runtime::WindowId{7});
  EXPECT_EQ(runtime::target_window_id(app), runtime::WindowId{7});

  // With no live session the main window's close request saves the layout and exits once the
  // main window's surface, still attaching, has its answer.
  EXPECT_TRUE(app::app_update(app, runtime::WindowCloseRequested{{7}}, context).empty());
  // Continues the close request above, which returned an empty task because it was waiting for
  // this answer. A failed attach also counts as an answer, so the exit goes ahead.
  const runtime::Task main = app::app_update(
      app,
      native_surface::NativeSurfaceAttachFinished{
          runtime::Outcome<runtime::NativeSurface>(fail(std::string("no X11 window"))), {7}, 1},
      context);
  ASSERT_EQ(main.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(main.items[0]).action,
            runtime::ToolkitAction(runtime::ExitApplication{}));
  // The layout was saved to the config folder of the context, here a temporary one.
  EXPECT_TRUE(std::filesystem::exists(config.path() / "workbench.sexpr"));
  // A close request for a window that was never opened leads to no action.
  EXPECT_TRUE(app::app_update(app, runtime::WindowCloseRequested{{99}}, context).empty());
}

TEST(AppUpdate, StatusNoticeClearsAfterFourWholeSeconds) {
  app::App app;
  // The notice is dated back instead of waiting. A little more time passes before the tick reads
  // the clock, but the 3 second case has nearly a second to spare.
  const auto posted = std::chrono::steady_clock::now();
  app.status_notice = runtime::StatusNotice{"saved", posted - 3s};
  app::app_update(app, workspace::StatusNoticeTick{}, {});
  EXPECT_TRUE(app.status_notice.has_value());
  app.status_notice = runtime::StatusNotice{"saved", posted - 4s};
  app::app_update(app, workspace::StatusNoticeTick{}, {});
  EXPECT_FALSE(app.status_notice.has_value());
}

TEST(AppUpdate, UnfocusForgetsTheModifiers) {
  app::App app;
  app.keyboard_modifiers = runtime::kCtrl | runtime::kShift;
  // The modifiers are kept for the whole app, so they are cleared even though window 1 was never
  // opened here.
  app::app_update(app, workspace::WindowUnfocused{{1}}, {});
  EXPECT_EQ(app.keyboard_modifiers, 0u);
}

TEST(ActiveWindowState, NeedsAnOpenWindow) {
  app::App app;
  // With no window at all there is no state to return, and the panic arrives as an exception that
  // a test can catch.
  EXPECT_THROW(runtime::active_window_state(app), diagnostics::Panic);
  app.window_states[{3}] = runtime::WindowState{};
  // The main window's id has no entry in window_states, so the lookup falls back to the window
  // that is open. Comparing addresses shows that the stored state itself is returned, not a copy.
  app.main_window = runtime::WindowId{9};  // closed already
  EXPECT_EQ(&runtime::active_window_state(app), &app.window_states.at({3}));
}

TEST(OpenWindow, AnswersWithTheOpenedMessage) {
  // The id is handed out at once, before any window exists, and the task carries the request
  // together with the reply built from that id.
  auto [id, task] = runtime::open_window(runtime::WindowSettings{}, [](runtime::WindowId window) {
    return runtime::AppMessage(runtime::WindowOpened{std::nullopt, window, runtime::WindowKind::Main, true});
  });
  auto [second, ignored] = runtime::open_window(runtime::WindowSettings{}, [](runtime::WindowId window) {
    return runtime::AppMessage(workspace::WindowClosed{window});
  });
  // Two requests get different ids, though neither has been carried out.
  EXPECT_NE(id, second);
  ASSERT_EQ(task.items.size(), 1u);
  const auto& item = std::get<runtime::ActionItem>(task.items[0]);
  EXPECT_EQ(std::get<runtime::OpenWindow>(item.action).window, id);
  EXPECT_EQ(item.reply,
            runtime::AppMessage(runtime::WindowOpened{std::nullopt, id, runtime::WindowKind::Main, true}));
}

}  // namespace
}  // namespace velbrin::diagnostics
