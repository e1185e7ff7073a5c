// Windows closing and the program ending while a native terminal surface exists: the lifecycle's
// surface of a closed window stops without waiting for a hide, a surface outside the lifecycle
// stops on its own, and neither the application nor the process ends before the surface stopped.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../idle_native_device.h"
#include "app/app_update.h"
#include "app/shutdown_steps.h"
#include "app/window_bookkeeping.h"
#include "native_frame/frame_worker.h"
#include "native_surface/closed_window.h"
#include "native_surface/deferred_steps.h"
#include "testing/count_lines.h"
#include "testing/temp_folder.h"

namespace velbrin::native_surface {
namespace {

using runtime::AppMessage;
using runtime::Task;
using runtime::WindowId;

constexpr WindowId kMain{1};
constexpr WindowId kOther{2};
using testing_support::count_lines;
// The line that the end of the process writes. The end of the application alone does not write it,
// so counting it tells the two apart.
constexpr std::string_view kShutdownLine =
    "[velbrin] shutdown complete — native surface stopped; exiting now";

struct Desk {
  // Declared before the app, so it is destroyed after it and the folder outlives anything that may
  // still use the paths.
  testing_support::TempFolder folder;
  app::App app;

  Desk() {
    // Both stores point into the temporary folder, which keeps the tests away from the user's own
    // recent lists.
    app.recent_location_store = folder.path() / "recent_locations.json";
    app.recent_launch_store = folder.path() / "recent_sessions.json";
  }
  void open(WindowId window, runtime::WindowKind kind) {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, window, kind});
  }
  // The window's surface and its frame worker, Active in the lifecycle under `generation`.
  std::shared_ptr<native_frame::NativeFrameWorker> attach(WindowId window, std::uint64_t generation) {
    // The window must have been opened before, since at() throws for an unknown id.
    runtime::WindowState& state = app.window_states.at(window);
    state.native_surface = running_surface();
    // The worker draws to the same surface the window holds, and its two callbacks do nothing. It
    // is returned as a shared pointer so that a test can still ask for its status after the
    // window's state has let go of it.
    state.frame_worker = native_frame::start_native_frame_worker(
        window.value, state.native_surface, [] {}, [] {});
    app.native_lifecycle = LifecycleActive{window, generation};
    app.lifecycle_generation = generation;
    return state.frame_worker;
  }
  // Goes through the application's whole update, so a stop result is both handled and followed by
  // the waiting step in one call.
  Task send(AppMessage message) { return app_update(app, std::move(message), {}); }
};

// Runs the first blocking job and returns its answer. Without one the test is marked as failed,
// and an empty stop result is returned so that the caller can go on.
AppMessage run_job(const Task& task) {
  for (const runtime::TaskItem& item : task.items)
    if (const auto* job = std::get_if<runtime::BlockingJob>(&item)) return job->run();
  ADD_FAILURE() << "the task runs no job";
  return AppMessage(NativeSurfaceStopFinished{});
}

// Tells whether the task asks the toolkit to end the application, among whatever else it holds.
bool exits(const Task& task) {
  for (const runtime::TaskItem& item : task.items) {
    const auto* action = std::get_if<runtime::ActionItem>(&item);
    if (action && std::holds_alternative<runtime::ExitApplication>(action->action)) return true;
  }
  return false;
}

// The choice rests on two things: whether the window had a surface and whose window the lifecycle
// names. Without a surface there is nothing to stop, even if the lifecycle says Active here. With
// one, a lifecycle of this window stops it as its own, and a lifecycle of another window makes it
// an orphan. A stop already running is not started twice.
TEST(NativeClosedWindow, TheLifecycleOfTheWindowStopsAnotherLifecycleLeavesAnOrphan) {
  struct Case {
    const char* name;
    NativeSurfaceLifecycle lifecycle;
    bool had_surface;
    ClosedWindowStop stop;
  };
  const Case cases[] = {
      {"active here", LifecycleActive{kMain, 3}, true, ClosedWindowStop::Lifecycle},
      {"active here without a surface", LifecycleActive{kMain, 3}, false, ClosedWindowStop::None},
      {"active elsewhere", LifecycleActive{kOther, 3}, true, ClosedWindowStop::Orphan},
      {"attaching elsewhere", LifecycleAttaching{kOther, 3}, true, ClosedWindowStop::Orphan},
      {"stopping here", LifecycleStopping{kMain, 3, nullptr}, false, ClosedWindowStop::None},
      {"idle without a surface", LifecycleIdle{}, false, ClosedWindowStop::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan_closed_window(c.lifecycle, kMain, c.had_surface), c.stop) << c.name;
}

// The last window's close leaves an exit waiting for the stop. If nothing was deferred, it is the
// application's exit; if the process end was already waiting, it keeps its place, and its line is
// written once the surface has stopped.
TEST(NativeClosedWindow, ClosingTheLastWindowWhileActiveStopsTheSurfaceAndThenEndsTheApplication) {
  struct Case {
    const char* name;
    std::optional<DeferredStep> before;
    DeferredStep waiting;
    std::size_t exit_lines;
  };
  const Case cases[] = {
      {"nothing deferred", std::nullopt, ExitApplicationStep{}, 0},
      {"the process end already deferred", ExitProcessStep{false}, ExitProcessStep{false}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.open(kMain, runtime::WindowKind::Main);
    const auto worker = desk.attach(kMain, 4);
    // Taken before the close, because the Stopping lifecycle is compared with this very surface
    // after the window has given it up.
    const auto surface = desk.app.window_states.at(kMain).native_surface;
    desk.app.deferred_step = c.before;

    testing::internal::CaptureStderr();
    const Task stop = desk.send(workspace::WindowClosed{kMain});
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStderr(),
                          "[velbrin] native terminal surface window closed before stop barrier; recovering "
                          "asynchronously"),
              1u);
    EXPECT_EQ(desk.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleStopping{kMain, 4, surface}}));
    EXPECT_EQ(desk.app.deferred_step, c.waiting);
    EXPECT_FALSE(exits(stop)) << "the application waits for the surface";
    // The worker is already stopped here, before the surface's stop job has run.
    EXPECT_EQ(native_frame::native_frame_status(*worker), native_frame::NativeFrameState::Stopped)
        << "the pane is drawn portably again";

    // The job runs outside both captures, so the exit lines counted below come from handling its
    // answer.
    const AppMessage stopped = run_job(stop);
    testing::internal::CaptureStderr();
    const Task after = desk.send(stopped);
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStderr(), kShutdownLine), c.exit_lines);
    EXPECT_TRUE(exits(after));
    EXPECT_EQ(desk.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
    EXPECT_FALSE(desk.app.deferred_step);
  }
}

// The closing window holds a surface while the lifecycle belongs to the main window. That surface
// gets a separate stop under its own number, and neither the Active lifecycle nor the step waiting
// for it may change.
TEST(NativeClosedWindow, AClosedWindowsSurfaceUnderAnotherLifecycleStopsOnItsOwn) {
  Desk desk;
  desk.open(kMain, runtime::WindowKind::Main);
  desk.open(kOther, runtime::WindowKind::Detached);
  desk.attach(kMain, 5);
  const auto stray = running_surface();
  desk.app.window_states.at(kOther).native_surface = stray;
  desk.app.deferred_step = CloseWindowStep{kMain};

  const Task stop = desk.send(workspace::WindowClosed{kOther});
  EXPECT_EQ(desk.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleActive{kMain, 5}}));
  // The orphan's number is drawn from the same counter as the generations: attach left it at 5, so
  // this one is 6.
  ASSERT_EQ(desk.app.orphan_surfaces.count(6), 1u);
  EXPECT_EQ(desk.app.orphan_surfaces.at(6), stray);
  EXPECT_EQ(desk.app.deferred_step, (std::optional<DeferredStep>{CloseWindowStep{kMain}}))
      << "a window is still open";

  const AppMessage stopped = run_job(stop);
  const auto* finished = stopped.get_if<NativeSurfaceStopFinished>();
  ASSERT_NE(finished, nullptr);
  // Stale marks the result as an orphan's, so handling it removes only the entry under its number
  // and does not end the main window's lifecycle.
  EXPECT_EQ(finished->kind, NativeStopKind::Stale);
  EXPECT_TRUE(stray->signal->state.closed);
  desk.send(stopped);
  EXPECT_TRUE(desk.app.orphan_surfaces.empty());
  EXPECT_EQ(desk.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleActive{kMain, 5}}));
}

// The lifecycle says Active, but the window's state holds no surface. No stop result would ever
// come, so waiting for one would keep the application open; it exits in the same update and the
// lifecycle goes back to Idle.
TEST(NativeClosedWindow, TheLastWindowWithoutASurfaceEndsTheApplicationAtOnce) {
  Desk desk;
  desk.open(kMain, runtime::WindowKind::Main);
  desk.app.native_lifecycle = LifecycleActive{kMain, 2};
  EXPECT_TRUE(exits(desk.send(workspace::WindowClosed{kMain})));
  EXPECT_EQ(desk.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
  EXPECT_FALSE(desk.app.deferred_step);
}

// Covers both reasons for ending the process, which differ only in the line written. The line must
// not appear when the exit is asked for, only after the stop result was handled.
TEST(NativeSurfaceExit, TheProcessEndsOnceTheSurfaceStoppedWithItsLineWrittenOnce) {
  struct Case {
    bool update_installed;
    std::string line;
  };
  const Case cases[] = {
      {false, std::string(kShutdownLine)},
      {true, "[velbrin] update installed — native surface stopped; exiting now"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Desk desk;
    desk.open(kMain, runtime::WindowKind::Main);
    desk.attach(kMain, 2);

    testing::internal::CaptureStderr();
    const Task stop = app::exit_after_shutdown(desk.app, c.update_installed);
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStderr(), c.line), 0u);
    EXPECT_FALSE(exits(stop));
    EXPECT_TRUE(std::holds_alternative<LifecycleStopping>(desk.app.native_lifecycle));
    EXPECT_EQ(desk.app.deferred_step, (std::optional<DeferredStep>{ExitProcessStep{c.update_installed}}));
    // A window close meanwhile does not turn the process end into the application's.
    merge_deferred_step(desk.app, desk.app, desk.app, ExitApplicationStep{});

    const AppMessage stopped = run_job(stop);
    testing::internal::CaptureStderr();
    const Task after = desk.send(stopped);
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStderr(), c.line), 1u);
    EXPECT_TRUE(exits(after));
    testing::internal::CaptureStderr();
    // The step was used up when the stop result was handled, so resuming again finds nothing to do
    // and neither exits nor writes.
    EXPECT_FALSE(exits(resume_deferred_step(desk.app, desk.app, desk.app, no_overlay_opener())));
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStderr(), c.line), 0u) << "the line is written once";
  }
}

}  // namespace
}  // namespace velbrin::native_surface
