// The probe's redock transition through the application: a detached window's one session is
// docked into the main window, the detached surface stops before the main window's surface is
// attached, and every mismatch ends the transition with the emptied window closed.

#include <gtest/gtest.h>

#include "../idle_native_device.h"
#include "app/app_state.h"
#include "app/dock_back.h"
#include "app/window_bookkeeping.h"
#include "app/window_content.h"
#include "native_pane/surface_signal.h"
#include "native_surface/deferred_steps.h"
#include "native_surface/redock_transition.h"
#include "native_surface/surface_lifecycle.h"
#include "testing/count_lines.h"
#include "vt/shared_screen.h"

namespace velbrin::native_surface {
namespace {

// Arbitrary but distinct ids, so a result that names the wrong window cannot compare equal by
// accident.
constexpr runtime::WindowId kMain{31};
constexpr runtime::WindowId kDetached{32};
// Not zero, because a test below answers with kGeneration - 1 (6) to play an older attach, and the
// unsigned value must not wrap.
constexpr std::uint64_t kGeneration = 7;

// The main window with an empty group, and a detached window showing one session on its surface.
struct Redock {
  app::App app;
  dock::PaneId session;
  // The windows are opened first because the lines after it look up their states with at(), which
  // throws for an id that is not there. At the end the app looks as it does while a detached
  // surface is in use: Active on the detached window under generation 7.
  Redock() {
    open(kMain, runtime::WindowKind::Main);
    open(kDetached, runtime::WindowKind::Detached);
    session = app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
    dock::DockTree& detached = app.window_states.at(kDetached).dock;
    // This is the detached window's only pane, so docking it elsewhere leaves the window empty and
    // ready to be closed.
    detached.insert_tab(detached.root, 0, session);
    app.window_states.at(kDetached).native_surface = running_surface();
    // The counter matches the Active lifecycle's number, so a later attach draws a generation that
    // no answer for the detached surface can carry.
    app.lifecycle_generation = kGeneration;
    app.native_lifecycle = LifecycleActive{kDetached, kGeneration};
    app.main_window = kMain;
  }
  // Opens the window through the application's own handlers, so its state is made the usual way
  // and not by hand. The window also gets a size, 1280 by 800 at the origin.
  void open(runtime::WindowId id, runtime::WindowKind kind) {
    app::handle_window_opened(app, runtime::WindowOpened{std::nullopt, id, kind});
    app::handle_window_geometry(
        app, workspace::WindowGeometryChanged{id, element::Point{0, 0}, element::Size{1280, 800}});
  }
  // True only if the session is the active tab of the main window's focused group; a session
  // docked behind another tab, or in a group without focus, gives false. A group must be focused,
  // since the optional is dereferenced unchecked.
  bool in_main_focused() const {
    const dock::DockTree& main = app.window_states.at(kMain).dock;
    const auto tabs = main.tabs_of(*main.focused);
    return tabs && tabs->panes[tabs->active] == session;
  }
};

// Picks out the messages that are ready in the task. Blocking jobs are skipped, so an answer that
// still needs a job to run does not show up here.
std::vector<runtime::AppMessage> messages_of(const runtime::Task& task) {
  std::vector<runtime::AppMessage> out;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* ready = std::get_if<runtime::ReadyMessage>(&item)) out.push_back(ready->message);
  return out;
}

// Keeps the order of the task's items. The tests compare the whole vector, so an extra action
// fails them just as a missing one does.
std::vector<runtime::ToolkitAction> actions_of(const runtime::Task& task) {
  std::vector<runtime::ToolkitAction> out;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::ActionItem>(&item)) out.push_back(action->action);
  return out;
}

// Actions addressed to one window, such as creating its surface, are another item type than the
// toolkit actions above, so a check for "nothing was attached" has to look here.
std::vector<runtime::WindowAction> window_actions_of(const runtime::Task& task) {
  std::vector<runtime::WindowAction> out;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::WindowActionItem>(&item)) out.push_back(action->action);
  return out;
}

// Runs each blocking job on the test's own thread and returns the answers in order. The answers
// are not handed on: the test passes them to the handler itself, which lets it look at the state
// between the stop and its result.
std::vector<runtime::AppMessage> run_jobs(const runtime::Task& task) {
  std::vector<runtime::AppMessage> out;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* job = std::get_if<runtime::BlockingJob>(&item)) out.push_back(job->run());
  return out;
}

// Looks for the posted request to close, not for a CloseWindow toolkit action. The first is how an
// emptied window closes at once; the second is how it closes after its surface stopped.
bool closes_detached(const runtime::Task& task) {
  for (const runtime::AppMessage& message : messages_of(task))
    if (message == runtime::AppMessage(runtime::WindowCloseRequested{kDetached})) return true;
  return false;
}

// Follows one transition to its end. The phase goes from Redocking to Reattaching to
// AwaitMainVisible to empty, while the lifecycle leaves the detached window, stops, attaches to
// the main window and becomes Active there. Each step is started by hand with the answer it waits
// for.
TEST(NativeRedockTransition, TheSessionMovesTheDetachedSurfaceStopsAndTheMainWindowTakesOver) {
  Redock r;
  // The transition is entered at the point where the detached surface has already been reported
  // visible and only the docking is left.
  r.app.redock_phase = Redocking{kDetached, kMain, r.session};

  const runtime::Task moved =
      app::redock_to_main(r.app, r.app, r.app, r.app, r.app, app::window_content(r.app), kDetached);
  EXPECT_TRUE(r.in_main_focused());
  EXPECT_FALSE(closes_detached(moved)) << "the detached window waits for its surface to stop";
  // The window lets go of the surface before the stop job has run; from here on the Stopping
  // lifecycle stands for it.
  EXPECT_EQ(r.app.window_states.at(kDetached).native_surface, nullptr) << "no pane is left on its surface";
  ASSERT_TRUE(std::holds_alternative<LifecycleStopping>(r.app.native_lifecycle));
  EXPECT_EQ(actions_of(moved), (std::vector<runtime::ToolkitAction>{runtime::FocusWindow{kMain}}));

  // Exactly one job is expected, the stop of the detached surface. Until it runs and its answer is
  // handled, nothing may be attached to the main window.
  const std::vector<runtime::AppMessage> stopped = run_jobs(moved);
  ASSERT_EQ(stopped.size(), 1u);
  const auto* stop = stopped.front().get_if<NativeSurfaceStopFinished>();
  ASSERT_NE(stop, nullptr);
  ASSERT_EQ(r.app.deferred_step,
            (std::optional<DeferredStep>{ReattachAfterDetachedStop{kDetached, kMain, r.session}}))
      << "the reattach waits for the detached surface's stop";
  // Handling the stop only ends the Stopping state and returns no work. The waiting step has to be
  // resumed by a separate call, which must come second because it needs the lifecycle to be free.
  EXPECT_TRUE(handle_native_surface_stopped(r.app, *stop).empty());
  const runtime::Task reattach = resume_deferred_step(r.app, r.app, r.app, no_overlay_opener());
  EXPECT_EQ(actions_of(reattach), (std::vector<runtime::ToolkitAction>{runtime::CloseWindow{kDetached}}));
  // The surface is asked for with false, where one asked for by an opening window carries true.
  EXPECT_EQ(window_actions_of(reattach),
            (std::vector<runtime::WindowAction>{{kMain, runtime::CreateNativeSurface{false}}}))
      << "the main window's surface is the probe's";
  const auto* attaching = std::get_if<LifecycleAttaching>(&r.app.native_lifecycle);
  ASSERT_NE(attaching, nullptr);
  EXPECT_EQ(attaching->window, kMain);
  // The generation is read from the lifecycle because the attach drew a new one. Phase and
  // lifecycle must carry the same number, or the attach result would match only one of them.
  EXPECT_EQ(r.app.redock_phase, (RedockPhase{Reattaching{kMain, attaching->generation, r.session}}));

  // Window and generation repeat those of the Attaching lifecycle. A result that differs in either
  // is taken as late, and its surface is stopped instead of attached.
  NativeSurfaceAttachFinished attached{runtime::NativeSurface{running_surface(), 1, true}, kMain,
                                       attaching->generation};
  // Copied before the next call: `attaching` points into the lifecycle variant, and handling the
  // result replaces that alternative with Active, after which the pointer must not be read.
  const std::uint64_t generation = attaching->generation;
  const runtime::Task wait =
      handle_native_surface_attached(r.app, r.app, r.app, attached, no_overlay_opener());
  EXPECT_EQ(r.app.redock_phase, (RedockPhase{AwaitMainVisible{kMain, generation, r.session}}));
  // The wait itself answers once the surface presented; here the answer is given by hand.
  ASSERT_EQ(wait.items.size(), 1u) << "the main window's Visible wait";
  EXPECT_TRUE(std::holds_alternative<runtime::BlockingJob>(wait.items.front()));

  // The main window's answer ends the transition without further work. It has to carry the new
  // generation, not the 7 of the detached surface.
  EXPECT_TRUE(handle_native_visible_result(
                  r.app, r.app, r.app,
                  NativeSurfaceVisibleFinished{native_pane::VisibleWaitResult::Visible, kMain, generation},
                  app::dock_back_to_main(r.app))
                  .empty());
  EXPECT_EQ(r.app.redock_phase, RedockPhase{}) << "complete";
  EXPECT_EQ(r.app.native_lifecycle, (NativeSurfaceLifecycle{LifecycleActive{kMain, generation}}));
}

// In both rounds the session is still docked into the main window; what is missing is a transition
// that fits it. The window is then asked to close at once, and a phase that did not match is
// cleared so that no later answer can continue it.
TEST(NativeRedockTransition, WithoutATransitionOrWithItsSessionLostTheEmptiedWindowCloses) {
  struct Case {
    const char* name;
    bool transition;
    bool session_elsewhere;
  };
  for (const Case& c : {Case{"no transition", false, false}, Case{"session lost", true, true}}) {
    Redock r;
    // A live pane that sits in no dock tree. The second round names it in the phase, so the
    // mismatch lies in which session moved and not in a pane that does not exist.
    const dock::PaneId other = r.app.panes.insert(
        {.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
    // With {true, true} the phase expects `other` while the detached window holds r.session. With
    // {false, false} the phase stays empty and the last field plays no part.
    if (c.transition)
      r.app.redock_phase = Redocking{kDetached, kMain, c.session_elsewhere ? other : r.session};
    const runtime::Task moved =
        app::redock_to_main(r.app, r.app, r.app, r.app, r.app, app::window_content(r.app), kDetached);
    EXPECT_TRUE(r.in_main_focused()) << c.name;
    EXPECT_TRUE(closes_detached(moved)) << c.name;
    EXPECT_EQ(r.app.redock_phase, RedockPhase{}) << c.name;
  }
}

TEST(NativeRedockTransition, TheDetachedVisibleResultRedocksOnlyWhileTheSessionIsFocused) {
  Redock r;
  r.app.redock_phase = AwaitDetachedVisible{kDetached, kGeneration, r.session};
  // Right window and a Visible answer, but generation 6 where the phase waits for 7, so the
  // generation alone decides that it is ignored.
  const NativeSurfaceVisibleFinished stale{native_pane::VisibleWaitResult::Visible, kDetached,
                                           kGeneration - 1};
  EXPECT_TRUE(
      handle_native_visible_result(r.app, r.app, r.app, stale, app::dock_back_to_main(r.app)).empty());
  EXPECT_EQ(r.app.redock_phase, (RedockPhase{AwaitDetachedVisible{kDetached, kGeneration, r.session}}))
      << "an older generation's answer leaves the wait as it is";

  // The matching answer calls the docking function it was given, so the phase moves from
  // AwaitDetachedVisible to Redocking and the session is moved within one call. The returned task
  // is dropped and its stop job not run, which is why the lifecycle is still Stopping at the end.
  handle_native_visible_result(
      r.app, r.app, r.app,
      NativeSurfaceVisibleFinished{native_pane::VisibleWaitResult::Visible, kDetached, kGeneration},
      app::dock_back_to_main(r.app));
  EXPECT_TRUE(r.in_main_focused()) << "the session was docked back in the same step";
  EXPECT_EQ(r.app.redock_phase, (RedockPhase{Redocking{kDetached, kMain, r.session}}));
  EXPECT_TRUE(std::holds_alternative<LifecycleStopping>(r.app.native_lifecycle));
}

// Only one step can wait for the stop. Here the reattach is waiting first and a close of the same
// window arrives later; the close takes the place, and the main window stays without a surface.
TEST(NativeRedockTransition, AWindowCloseDeferredMeanwhileOutranksTheReattach) {
  Redock r;
  r.app.redock_phase = Redocking{kDetached, kMain, r.session};
  const runtime::Task moved =
      app::redock_to_main(r.app, r.app, r.app, r.app, r.app, app::window_content(r.app), kDetached);
  ASSERT_TRUE(std::holds_alternative<LifecycleStopping>(r.app.native_lifecycle));

  EXPECT_TRUE(close_window_after_native_stop(r.app, r.app, r.app, kDetached).empty())
      << "the close waits for the stop";
  // The slot held ReattachAfterDetachedStop before this call, as the first test shows for the same
  // start.
  EXPECT_EQ(r.app.deferred_step, (std::optional<DeferredStep>{CloseWindowStep{kDetached}}));

  const std::vector<runtime::AppMessage> stopped = run_jobs(moved);
  ASSERT_EQ(stopped.size(), 1u);
  handle_native_surface_stopped(r.app, *stopped.front().get_if<NativeSurfaceStopFinished>());
  // Resuming runs the close alone and empties the slot. The lifecycle stays Idle because no attach
  // was begun.
  const runtime::Task after = resume_deferred_step(r.app, r.app, r.app, no_overlay_opener());
  EXPECT_EQ(actions_of(after), (std::vector<runtime::ToolkitAction>{runtime::CloseWindow{kDetached}}));
  EXPECT_TRUE(window_actions_of(after).empty()) << "no surface is attached to the main window";
  EXPECT_EQ(r.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
  EXPECT_FALSE(r.app.deferred_step);
}

// The cancel comes between the start of the stop and its result, so the reattach step is already
// waiting. When resumed it no longer finds its phase, writes the rejection line and does just the
// part that is still due, closing the emptied window.
TEST(NativeRedockTransition, AfterTheMainWindowClosedTheReattachOnlyClosesTheDetachedWindow) {
  Redock r;
  r.app.redock_phase = Redocking{kDetached, kMain, r.session};
  const runtime::Task moved =
      app::redock_to_main(r.app, r.app, r.app, r.app, r.app, app::window_content(r.app), kDetached);
  // Stands in for the main window's close as far as the transition is concerned; the window's
  // state is left in place.
  cancel_redock_of_closed_window(r.app, kMain);

  const std::vector<runtime::AppMessage> stopped = run_jobs(moved);
  ASSERT_EQ(stopped.size(), 1u);
  handle_native_surface_stopped(r.app, *stopped.front().get_if<NativeSurfaceStopFinished>());
  // Capturing starts after the stop was handled, so the count below covers only what resuming the
  // step writes.
  testing::internal::CaptureStderr();
  const runtime::Task after = resume_deferred_step(r.app, r.app, r.app, no_overlay_opener());
  // Sessions that earlier tests started may still log their end from their own threads.
  EXPECT_EQ(
      testing_support::count_lines(testing::internal::GetCapturedStderr(),
                                   "[velbrin] native terminal surface Phase 0 redock reattach rejected "
                                   "after detached worker stop (target Focused); keeping portable renderer"),
      1u);
  EXPECT_EQ(actions_of(after), (std::vector<runtime::ToolkitAction>{runtime::CloseWindow{kDetached}}));
  EXPECT_TRUE(window_actions_of(after).empty());
  EXPECT_EQ(r.app.native_lifecycle, NativeSurfaceLifecycle{LifecycleIdle{}});
}

// Window 99 has no part in the transition and must leave it as it is. Window 31 is its target, so
// its close clears both the phase and the request that could start a transition again.
TEST(NativeRedockTransition, AClosingWindowOfTheTransitionCancelsIt) {
  Redock r;
  r.app.probe_transition_requested = true;
  r.app.redock_phase = Redocking{kDetached, kMain, r.session};
  cancel_redock_of_closed_window(r.app, runtime::WindowId{99});
  EXPECT_EQ(r.app.redock_phase, (RedockPhase{Redocking{kDetached, kMain, r.session}}));
  cancel_redock_of_closed_window(r.app, kMain);
  EXPECT_EQ(r.app.redock_phase, RedockPhase{});
  EXPECT_FALSE(r.app.probe_transition_requested);
}

}  // namespace
}  // namespace velbrin::native_surface
