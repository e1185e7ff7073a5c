/*
 * Pins down, with tables of inputs and expected results, the decisions made when an overlay is
 * requested while a native surface may be showing. A request is first compared with one already
 * waiting and with the surface's lifecycle, which gives a route plus two flags for what to drop.
 * While a hide is under way, one function limits each wait and another turns its outcome into
 * open, wait, rearm or give up. Time is passed in as plain values and no app or surface is built,
 * so the tests share nothing but constants and small builders.
 */
#include "native_surface/overlay_barrier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin::native_surface {
namespace {

using runtime::FocusTarget;
using runtime::FocusTargetKind;
using Route = TriggerPlan::Route;
using Kind = LifecycleView::Kind;

const runtime::WindowId kFirst{1};
const runtime::WindowId kSecond{2};

// The third field carries the window id for this kind, so palettes of two windows are different
// targets.
FocusTarget palette(runtime::WindowId window) {
  return {FocusTargetKind::CommandPalette, 0, window.value, 0};
}
FocusTarget shortcuts(runtime::WindowId window) {
  return {FocusTargetKind::ShortcutOverlay, 0, window.value, 0};
}
// The second field tells launcher menus apart, so menu 0 and menu 1 of one window are different
// targets.
FocusTarget launcher(runtime::WindowId window, std::uint8_t menu) {
  return {FocusTargetKind::LauncherOverlay, menu, window.value, 0};
}
// The window stays in the third field and the pane the menu was opened on goes into the fourth.
FocusTarget context_menu(runtime::WindowId window, std::uint64_t pane) {
  return {FocusTargetKind::WindowDialog, 0, window.value, pane};
}
// A find bar is identified by its pane, so here the third field holds a pane id instead of a
// window id.
FocusTarget find_bar(std::uint64_t pane) { return {FocusTargetKind::PaneInput, 0, pane, 0}; }

TEST(OverlayBarrierTest, OnlyTheSameOverlayTogglesAWaitingOne) {
  struct Case {
    std::string name;
    FocusTarget request, waiting;
    bool toggles;
  };
  // How much must match depends on the kind: a palette needs the same window, a launcher the same
  // menu number in whichever window, and shortcuts just the kind. Context menus and find bars do
  // not toggle even when both targets are equal, so a repeated request replaces the waiting one.
  const std::vector<Case> cases{
      {"palette of the same window", palette(kFirst), palette(kFirst), true},
      {"palette of another window", palette(kSecond), palette(kFirst), false},
      {"shortcuts of any window", shortcuts(kSecond), shortcuts(kFirst), true},
      {"same launcher menu", launcher(kSecond, 1), launcher(kFirst, 1), true},
      {"other launcher menu", launcher(kFirst, 0), launcher(kFirst, 1), false},
      {"context menus never", context_menu(kFirst, 3), context_menu(kFirst, 3), false},
      {"find bars never", find_bar(3), find_bar(3), false},
      {"different kinds", shortcuts(kFirst), palette(kFirst), false},
  };
  for (const Case& c : cases) EXPECT_EQ(toggles(c.request, c.waiting), c.toggles) << c.name;
}

TEST(OverlayBarrierTest, AHideWaitLastsAtMostASliceAndNeverPastTheDeadline) {
  const Clock::time_point start{};
  const Clock::time_point deadline = start + kOverlayBarrierLimit;
  using std::chrono::milliseconds;
  // With the whole limit still left, the slice is the smaller of the two bounds.
  EXPECT_EQ(hide_wait_slice(deadline, start), kHideWaitSlice);
  EXPECT_EQ(hide_wait_slice(deadline, deadline - milliseconds(100)), milliseconds(100));
  EXPECT_EQ(hide_wait_slice(deadline, deadline), std::chrono::nanoseconds(0));
  // One millisecond past the deadline the remainder would be -1 ms; it is clamped to zero, so a
  // late caller gets no negative wait.
  EXPECT_EQ(hide_wait_slice(deadline, deadline + milliseconds(1)), std::chrono::nanoseconds(0));
}

TEST(OverlayBarrierTest, ARequestOpensAtOnceWaitsOrHidesTheSurfaceFirst) {
  const LifecycleView idle{};
  const LifecycleView active_first{Kind::Active, kFirst, true};
  // The last field says whether the window really has its surface; without it there is nothing to
  // hide, although the lifecycle is active.
  const LifecycleView active_without_surface{Kind::Active, kFirst, false};
  const LifecycleView stopping{Kind::Stopping, kFirst, false};
  const LifecycleView attaching{Kind::Attaching, kFirst, false};
  struct Case {
    std::string name;
    TriggerInputs in;
    TriggerPlan plan;
  };
  // Inputs are the request, its window, the target waiting at the barrier, the deferred target,
  // whether the overlay is already open, and the lifecycle. The plan is a route, then whether to
  // drop the barrier, then whether to drop the deferred overlay.
  const std::vector<Case> cases{
      {"nothing native", {palette(kFirst), kFirst, {}, {}, false, idle}, {Route::OpenNow, false, false}},
      {"attaching opens at once",
       {palette(kFirst), kFirst, {}, {}, false, attaching},
       {Route::OpenNow, false, false}},
      {"over the surface's window",
       {palette(kFirst), kFirst, {}, {}, false, active_first},
       {Route::HideSurface, false, false}},
      {"palette of another window opens at once",
       {palette(kSecond), kSecond, {}, {}, false, active_first},
       {Route::OpenNow, false, false}},
      {"shortcuts of another window still hide it",
       {shortcuts(kSecond), kSecond, {}, {}, false, active_first},
       {Route::HideSurface, false, false}},
      {"launcher of another window still hides it",
       {launcher(kSecond, 1), kSecond, {}, {}, false, active_first},
       {Route::HideSurface, false, false}},
      {"an active window without its surface",
       {palette(kFirst), kFirst, {}, {}, false, active_without_surface},
       {Route::OpenNow, false, false}},
      {"behind a stopping surface",
       {palette(kFirst), kFirst, {}, {}, false, stopping},
       {Route::AfterStop, false, false}},
      {"second press takes the barrier back",
       {palette(kFirst), kFirst, palette(kFirst), {}, false, active_first},
       {Route::Nothing, true, false}},
      {"second press takes the deferred overlay back",
       {palette(kFirst), kFirst, {}, palette(kFirst), false, stopping},
       {Route::Nothing, false, true}},
      {"a context menu replaces a palette barrier",
       {context_menu(kFirst, 4), kFirst, palette(kFirst), {}, false, active_first},
       {Route::HideSurface, true, false}},
      {"an overlay already open opens again at once and drops the deferred one",
       {launcher(kFirst, 0), kFirst, {}, palette(kFirst), true, stopping},
       {Route::OpenNow, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_overlay_trigger(c.in), c.plan) << c.name;
}

TEST(OverlayBarrierTest, OnlyAConfirmedHideBeforeTheDeadlineOpensTheOverlay) {
  using Action = HideVerdict::Action;
  const std::string exited =
      "Native terminal surface exited; switching to the portable renderer before opening the overlay";
  const std::string timed_out =
      "Native terminal surface hide timed out; disabling it before opening the overlay";
  struct Case {
    std::string name;
    expected<HideWaitResult, std::string> result;
    // True when the answer arrived before the deadline.
    bool early;
    HideVerdict verdict;
  };
  // A worker's exit gives the same verdict early or late, so it outranks the time-out. A hide
  // confirmed too late counts as timed out, and a failed wait puts its own error text in front of
  // the notice.
  const std::vector<Case> cases{
      {"hidden in time", HideWaitResult::Hidden, true, {Action::Open, {}}},
      {"pending in time", HideWaitResult::Pending, true, {Action::Wait, {}}},
      {"superseded in time", HideWaitResult::Superseded, true, {Action::Rearm, {}}},
      {"worker exited early", HideWaitResult::WorkerExited, true, {Action::GiveUp, exited}},
      {"worker exited late", HideWaitResult::WorkerExited, false, {Action::GiveUp, exited}},
      {"hidden after the deadline", HideWaitResult::Hidden, false, {Action::GiveUp, timed_out}},
      {"pending after the deadline", HideWaitResult::Pending, false, {Action::GiveUp, timed_out}},
      {"superseded after the deadline", HideWaitResult::Superseded, false, {Action::GiveUp, timed_out}},
      {"failed wait",
       unexpected(std::string("native terminal surface hide task: cancelled")),
       true,
       {Action::GiveUp,
        "native terminal surface hide task: cancelled; disabling the native terminal surface before opening "
        "the "
        "overlay"}},
  };
  for (const Case& c : cases) EXPECT_EQ(judge_hide_result(c.result, c.early), c.verdict) << c.name;
}

}  // namespace
}  // namespace velbrin::native_surface
