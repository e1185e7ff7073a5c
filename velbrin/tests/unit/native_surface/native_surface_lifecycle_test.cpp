// The native terminal surface's lifecycle: a main window that opens asks for a surface unless the
// switch is off (a detached one never does outside the probe), the matching result attaches it to
// the window with a frame worker, a late result is stopped on its own, and a surface given up is
// stopped, its window drawn portably again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "../idle_native_device.h"
#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "native_frame/frame_worker.h"
#include "native_pane/surface_signal.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/surface_lifecycle.h"
#include "workspace/tab_drag.h"

namespace velbrin::native_surface {
namespace {

constexpr runtime::WindowId kWindow{4};

// The switch as the test sets it; the variable is put back afterwards.
class SwitchValue {
 public:
  // A null value removes the variable, which is a different case from setting it to some text. The
  // environment belongs to the whole process, so the object has to be made before the code that
  // reads the switch and must live as long as it.
  explicit SwitchValue(const char* value) {
    // The old text is copied into a string because the pointer from getenv may become invalid once
    // setenv or unsetenv changes the variable.
    if (const char* before = std::getenv(kName)) before_ = before;
    if (value == nullptr)
      unsetenv(kName);
    else
      setenv(kName, value, 1);
  }
  // Tells a variable that was unset from one that was set, so an unset one is removed again and
  // not left behind as empty text.
  ~SwitchValue() {
    if (before_)
      setenv(kName, before_->c_str(), 1);
    else
      unsetenv(kName);
  }

 private:
  static constexpr const char* kName = "VELBRIN_NATIVE_TERMINAL";
  std::optional<std::string> before_;
};

// The check does not end the test, so a caller that gets null carries on with it after the failure
// is noted.
std::shared_ptr<native_pane::NativeTerminalSurface> idle_surface() {
  auto surface = running_surface();
  EXPECT_NE(surface, nullptr);
  return surface;
}

// The surface is taken by value and moved in, so a test that passes its pointer keeps its own
// share to compare with later.
NativeSurfaceAttachFinished attached(std::shared_ptr<native_pane::NativeTerminalSurface> surface,
                                     std::uint64_t generation, runtime::WindowId window = kWindow) {
  return {runtime::NativeSurface{std::move(surface), 77, true}, window, generation};
}

// The kind is Main whatever window is named, so a refusal of such an opening cannot come from the
// kind.
runtime::WindowOpened opened(runtime::WindowId window) {
  return {std::nullopt, window, runtime::WindowKind::Main};
}

struct Fixture {
  app::App app;
  Fixture() {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, kWindow, runtime::WindowKind::Main});
  }
  // The stop job's answer, as the blocking pool would deliver it.
  static NativeSurfaceStopFinished run_stop(const runtime::Task& task) {
    // The stop must be the task's only item and a blocking job; std::get throws for another type.
    // The message is kept in a local because get_if returns a pointer into it, and the result is
    // copied out before it goes away.
    EXPECT_EQ(task.items.size(), 1u);
    const runtime::AppMessage message = std::get<runtime::BlockingJob>(task.items.front()).run();
    const auto* stopped = message.get_if<NativeSurfaceStopFinished>();
    EXPECT_NE(stopped, nullptr);
    return stopped != nullptr ? *stopped : NativeSurfaceStopFinished{};
  }
};

// Of the values tried, unset and "1" ask for a surface, while "0" and "yes" do not: a set value
// has to be the expected one, and a mere presence is not enough.
TEST(NativeSurfaceLifecycle, TheSwitchDecidesWhetherAnOpeningWindowAsksForASurface) {
  struct Case {
    const char* value;
    bool asks;
  };
  for (const Case& c : {Case{nullptr, true}, Case{"1", true}, Case{"0", false}, Case{"yes", false}}) {
    SwitchValue choice(c.value);
    // A new app for each round, so the counter starts at 0 and the first attach is generation 1
    // each time.
    Fixture f;
    const runtime::Task task = attach_native_surface_at_open(f.app, opened(kWindow));
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    if (!c.asks) {
      EXPECT_TRUE(task.empty());
      EXPECT_EQ(f.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
      continue;
    }
    ASSERT_EQ(task.items.size(), 1u);
    const auto& item = std::get<runtime::WindowActionItem>(task.items.front());
    EXPECT_EQ(item.action, (runtime::WindowAction{kWindow, runtime::CreateNativeSurface{true}}));
    EXPECT_EQ(f.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleAttaching{kWindow, 1}}));
    // A window that cannot have one leaves the lifecycle idle again, the pane on the portable path.
    runtime::AppMessage reply =
        item.reply(runtime::Outcome<runtime::NativeSurface>(fail(std::string("no X11 window"))));
    // The toolkit's failure is turned into the same message type as a success, still carrying
    // window and generation, so it takes the usual path and ends the Attaching state.
    auto* finished = reply.get_if<NativeSurfaceAttachFinished>();
    ASSERT_NE(finished, nullptr);
    EXPECT_TRUE(handle_native_surface_attached(f.app, f.app, f.app, *finished, no_overlay_opener()).empty());
    EXPECT_EQ(f.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
    EXPECT_EQ(f.app.window_states.at(kWindow).native_surface, nullptr);
  }
}

// The window messages a task posts once its toolkit actions have run.
std::vector<runtime::WindowOpened> opened_windows(const runtime::Task& task) {
  std::vector<runtime::WindowOpened> found;
  for (const runtime::TaskItem& item : task.items) {
    const auto* action = std::get_if<runtime::ActionItem>(&item);
    // The message hangs on an action as its optional reply, so an action without one, or with
    // another message, is passed over.
    const runtime::WindowOpened* message =
        action && action->reply ? action->reply->get_if<runtime::WindowOpened>() : nullptr;
    if (message) found.push_back(*message);
  }
  return found;
}

// Only looks for the request to create a surface; whether it is the window's only work does not
// matter here.
bool asks_for_surface(const runtime::Task& task) {
  return std::ranges::any_of(task.items, [](const runtime::TaskItem& item) {
    const auto* action = std::get_if<runtime::WindowActionItem>(&item);
    return action && std::holds_alternative<runtime::CreateNativeSurface>(action->action.work);
  });
}

TEST(NativeSurfaceLifecycle, ADetachedWindowGetsNoSurfaceOutsideTheProbe) {
  SwitchValue choice("1");
  // A tab the user tears off, with the lifecycle idle (the main window has no surface).
  Fixture f;
  runtime::WindowState& main = f.app.window_states.at(kWindow);
  // Both go in at index 0, so 11 is pushed to the right and the order is 12, 11. The drag of tab 1
  // below therefore takes pane 11 and leaves pane 12 in the main window.
  for (std::uint64_t pane : {11, 12}) main.dock.insert_tab(main.dock.root, 0, dock::PaneId{pane});
  const runtime::Task torn = workspace::finish_tab_drag(
      f.app, f.app, app::window_content(f.app),
      runtime::PaneDrag{.window = kWindow, .group = main.dock.root, .tab = 1}, {600, 300}, false);
  std::vector<runtime::WindowOpened> detached = opened_windows(torn);
  ASSERT_EQ(detached.size(), 1u);
  EXPECT_EQ(detached[0].kind, runtime::WindowKind::Detached);
  // Nor one whose opener would allow it: only the probe gives a detached window a surface.
  detached.push_back({std::nullopt, runtime::WindowId{9}, runtime::WindowKind::Detached, true});
  for (const runtime::WindowOpened& opening : detached) {
    SCOPED_TRACE(opening.native_surface_allowed ? "allowed" : "a user's tear-off");
    EXPECT_FALSE(asks_for_surface(app::app_update(f.app, opening, {})));
    EXPECT_EQ(f.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
    // A refused opening uses up no generation, so the counter is still 0 after both.
    EXPECT_EQ(f.app.lifecycle_generation, 0u);
  }
  // The main window still asks.
  EXPECT_TRUE(asks_for_surface(attach_native_surface_at_open(f.app, opened(kWindow))));
}

// While the first window is Attaching, a second opening is turned away and not queued. The
// generation stays at 1, so the first window's result will still match.
TEST(NativeSurfaceLifecycle, OnlyOneSurfaceIsAttachingOrAttachedAtATime) {
  SwitchValue choice("1");
  Fixture f;
  ASSERT_FALSE(attach_native_surface_at_open(f.app, opened(kWindow)).empty());
  app::handle_window_opened(
      f.app, runtime::WindowOpened{std::nullopt, runtime::WindowId{5}, runtime::WindowKind::Detached});
  // The opening claims to be a main window's, so it is the lifecycle being busy that refuses it
  // and not the rule for detached windows.
  EXPECT_TRUE(attach_native_surface_at_open(f.app, opened(runtime::WindowId{5})).empty());
  EXPECT_EQ(f.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleAttaching{kWindow, 1}}));
  EXPECT_EQ(f.app.lifecycle_generation, 1u);
}

// A result that names window 4 and generation 1, as the Attaching lifecycle does, moves it to
// Active under the same number.
TEST(NativeSurfaceLifecycle, TheMatchingResultAttachesTheSurfaceAndAFrameWorkerToTheWindow) {
  SwitchValue choice("1");
  Fixture f;
  ASSERT_FALSE(attach_native_surface_at_open(f.app, opened(kWindow)).empty());
  const auto surface = idle_surface();
  auto result = attached(surface, 1);
  EXPECT_TRUE(handle_native_surface_attached(f.app, f.app, f.app, result, no_overlay_opener()).empty());
  EXPECT_EQ(f.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleActive{kWindow, 1}}));
  const runtime::WindowState& state = f.app.window_states.at(kWindow);
  EXPECT_EQ(state.native_surface, surface);
  ASSERT_NE(state.frame_worker, nullptr);
  // Window and worker must hold the same surface, otherwise frames would be drawn to one that the
  // window does not show.
  EXPECT_EQ(state.frame_worker->shared->surface, surface);
  // Attaching alone does not switch the drawing over: a new worker starts out Portable.
  EXPECT_EQ(native_frame::native_frame_status(*state.frame_worker), native_frame::NativeFrameState::Portable);
}

// Either difference is enough to make a result late: {7, window 4} has the wrong generation and
// {1, window 9} the wrong window. Its surface cannot just be dropped, so it is kept as an orphan
// until its own stop is answered.
TEST(NativeSurfaceLifecycle, ALateResultIsStoppedOnItsOwnAndLeavesTheLifecycleAlone) {
  SwitchValue choice("1");
  Fixture f;
  ASSERT_FALSE(attach_native_surface_at_open(f.app, opened(kWindow)).empty());
  struct Case {
    std::uint64_t generation;
    runtime::WindowId window;
  };
  // Starts at 1, the number the running attach has used. Each late surface draws the next one, so
  // the two rounds expect orphans 2 and 3.
  std::uint64_t orphan = 1;
  for (const Case& c : {Case{7, kWindow}, Case{1, runtime::WindowId{9}}}) {
    const auto surface = idle_surface();
    auto late = attached(surface, c.generation, c.window);
    const runtime::Task stop = handle_native_surface_attached(f.app, f.app, f.app, late, no_overlay_opener());
    ++orphan;
    EXPECT_EQ(f.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleAttaching{kWindow, 1}}));
    ASSERT_EQ(f.app.orphan_surfaces.count(orphan), 1u);
    EXPECT_EQ(f.app.orphan_surfaces.at(orphan), surface);
    const NativeSurfaceStopFinished stopped = Fixture::run_stop(stop);
    EXPECT_EQ(stopped.kind, NativeStopKind::Stale);
    EXPECT_EQ(stopped.generation, orphan);
    EXPECT_EQ(stopped.error, std::nullopt);
    EXPECT_TRUE(surface->signal->state.closed) << "the stop closed the surface";
    // The orphan's entry is what this result removes; the attach for window 4 goes on waiting.
    handle_native_surface_stopped(f.app, stopped);
    EXPECT_TRUE(f.app.orphan_surfaces.empty());
  }
  EXPECT_EQ(f.app.window_states.at(kWindow).native_surface, nullptr);
}

// Giving the surface up takes it and the frame worker away from the window at once, while the
// lifecycle holds the surface in Stopping until the result with its generation arrives.
TEST(NativeSurfaceLifecycle, ASurfaceGivenUpStopsAndOnlyTheMatchingResultEndsTheStop) {
  SwitchValue choice("1");
  Fixture f;
  ASSERT_FALSE(attach_native_surface_at_open(f.app, opened(kWindow)).empty());
  const auto surface = idle_surface();
  auto result = attached(surface, 1);
  handle_native_surface_attached(f.app, f.app, f.app, result, no_overlay_opener());

  const runtime::Task stop =
      finish_native_surface_barrier(f.app, f.app, f.app, std::nullopt, no_overlay_opener());
  EXPECT_EQ(f.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleStopping{kWindow, 1, surface}}));
  EXPECT_EQ(f.app.window_states.at(kWindow).native_surface, nullptr);
  EXPECT_EQ(f.app.window_states.at(kWindow).frame_worker, nullptr);
  const NativeSurfaceStopFinished stopped = Fixture::run_stop(stop);
  // Lifecycle, not Stale: the generation is that of the attach itself, here 1, and no new number
  // is drawn for the stop.
  EXPECT_EQ(stopped.kind, NativeStopKind::Lifecycle);
  EXPECT_EQ(stopped.window, kWindow);
  EXPECT_EQ(stopped.generation, 1u);
  EXPECT_EQ(stopped.error, std::nullopt);

  // Another generation's result leaves the stop running.
  NativeSurfaceStopFinished other = stopped;
  // Everything but the generation matches, so this alone must keep the lifecycle in Stopping;
  // accepting it would free the lifecycle while the surface's own result is still awaited.
  other.generation = 2;
  handle_native_surface_stopped(f.app, other);
  EXPECT_TRUE(std::holds_alternative<LifecycleStopping>(f.app.native_lifecycle));
  handle_native_surface_stopped(f.app, stopped);
  EXPECT_EQ(f.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
  // A window that holds no surface has nothing to stop.
  EXPECT_TRUE(finish_native_surface_barrier(f.app, f.app, f.app, std::nullopt, no_overlay_opener()).empty());
}

}  // namespace
}  // namespace velbrin::native_surface
