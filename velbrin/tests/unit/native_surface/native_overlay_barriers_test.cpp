/*
 * Drives the overlay barrier against real app state and a real surface, with callbacks in place of
 * opening overlays and stopping surfaces. Starting a barrier hides the surface, records a sequence
 * and deadline, and registers an input claim under that sequence. The hide result is then handed
 * back by the test with a chosen time, and the handler opens the overlay, waits again, asks for a
 * new hide or gives the surface up. A result counts while a barrier with its sequence is pending,
 * so each test starts the barrier before it answers.
 */
#include "native_surface/overlay_barriers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/overlay_opening.h"
#include "runtime/input_claims.h"

namespace velbrin::native_surface {
namespace {

using runtime::FocusTarget;
using runtime::FocusTargetKind;
using std::chrono::milliseconds;

const runtime::WindowId kWindow{1};
const FocusTarget kShortcuts{FocusTargetKind::ShortcutOverlay, 0, kWindow.value, 0};
// Later moments are written as offsets from this one, so the five-second range is covered without
// sleeping.
const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);

// A shown surface without a worker thread: the hide is acknowledged by nobody but the test.
struct Fixture {
  app::App app;
  std::shared_ptr<native_pane::NativeTerminalSurface> surface =
      std::make_shared<native_pane::NativeTerminalSurface>(native_pane::SurfaceContent::Terminal);
  // Counts runs of the opening callback, which catches an overlay opened too early as well as one
  // not opened at all.
  int opened = 0;
  // Keeps the steps handed to the give-up callback, so a test can check both that it ran and what
  // was to follow the stop.
  std::vector<OpenOverlayStep> given_up;

  // Claims a frame and submits it so that the surface starts out shown. Without this, the checks
  // that a hide clears the claimed and visible flags would prove nothing.
  Fixture() {
    app.window_states[kWindow] = runtime::WindowState{};
    const auto claim = native_pane::claim_native_surface_frame(surface, 1);
    native_pane::submit_native_surface_frame(*claim, {0, 0, 100, 100},
                                             std::make_shared<gpu::TerminalPrimitive>(), {});
  }
  // The callback marks the shortcuts overlay visible before it reports success, so the app state
  // agrees with the outcome it returns. It captures this fixture, which must outlive the opener.
  OverlayOpener opener() {
    return app::claimed_overlay_opener(app, [this](const FocusTarget&) {
      ++opened;
      app.shortcut_help_visible = true;
      return std::pair{runtime::Task{}, ApplyOutcome::CreatedOrReplaced};
    });
  }
  // Records the step and returns an empty task, so the surface is not stopped here and the test
  // sees just the decision.
  GiveUpSurface give_up() {
    return [this](OpenOverlayStep step) {
      given_up.push_back(step);
      return runtime::Task{};
    };
  }
  // Plays the part of a finished hide task. The sequence is a parameter so that a test can send an
  // answer that belongs to no pending barrier, and the time decides whether the answer is early or
  // late.
  runtime::Task answer(std::uint64_t sequence, expected<HideWaitResult, std::string> result,
                       Clock::time_point now) {
    return handle_native_hide_result(
        app, app, app, app, NativeSurfaceHideFinished{std::move(result), sequence}, now, opener(), give_up());
  }
  std::optional<std::string> notice() const {
    if (!app.status_notice) return std::nullopt;
    return app.status_notice->text;
  }
};

// The hide wait that a task would run, with the time-out it was given.
HideWaitResult run_wait(const runtime::Task& task) {
  EXPECT_EQ(task.items.size(), 1u);
  const runtime::AppMessage message = std::get<runtime::BlockingJob>(task.items.front()).run();
  const auto* hidden = message.get_if<NativeSurfaceHideFinished>();
  EXPECT_TRUE(hidden && hidden->result);
  // After a failed expectation this still returns a value without reading a missing result; the
  // callers expect Pending, so the fallback cannot pass for success.
  return hidden && hidden->result ? *hidden->result : HideWaitResult::WorkerExited;
}

TEST(NativeOverlayBarriersTest, ABarrierHidesTheSurfaceAndClaimsTheOverlaysInput) {
  Fixture f;
  const runtime::Task wait =
      start_overlay_barrier(f.app, f.app, f.app, kShortcuts, kWindow, SurfaceHide{f.surface}, kStart);
  // Asserted, not just expected, because the next line dereferences it.
  ASSERT_TRUE(f.app.pending_overlay_barrier);
  const OverlayBarrier& barrier = *f.app.pending_overlay_barrier;
  // A fresh app numbers its first barrier 1, which is why the tests below answer with a literal 1.
  EXPECT_EQ(barrier.sequence, 1u);
  EXPECT_EQ(barrier.deadline, kStart + kOverlayBarrierLimit);
  EXPECT_FALSE(f.surface->signal->state.claimed) << "the surface let its frame go";
  EXPECT_FALSE(f.surface->signal->state.visible);
  ASSERT_TRUE(f.app.input_claims.contains(1));
  // The claim exists from the start so that input can be captured, but it becomes ready when the
  // overlay opens.
  EXPECT_FALSE(f.app.input_claims.at(1).ready);
  // Nobody acknowledges the hide here: the wait ends with its slice.
  EXPECT_EQ(run_wait(wait), HideWaitResult::Pending);
  EXPECT_FALSE(f.app.shortcut_help_visible) << "nothing opens before the hide is confirmed";
}

TEST(NativeOverlayBarriersTest, AConfirmedHideOpensTheOverlayWithItsClaimActive) {
  Fixture f;
  start_overlay_barrier(f.app, f.app, f.app, kShortcuts, kWindow, SurfaceHide{f.surface}, kStart);
  // Sequence 7 does not match the pending barrier's 1, so the answer yields an empty task and
  // leaves the barrier in place.
  EXPECT_TRUE(f.answer(7, HideWaitResult::Hidden, kStart).empty()) << "another sequence's result";
  EXPECT_EQ(f.opened, 0);
  EXPECT_TRUE(f.app.pending_overlay_barrier);

  f.answer(1, HideWaitResult::Hidden, kStart + milliseconds(300));
  EXPECT_EQ(f.opened, 1);
  EXPECT_TRUE(f.app.shortcut_help_visible);
  EXPECT_FALSE(f.app.pending_overlay_barrier);
  // The claim outlives the barrier and changes from waiting to ready.
  EXPECT_TRUE(f.app.input_claims.at(1).ready);
  EXPECT_TRUE(f.given_up.empty());
}

TEST(NativeOverlayBarriersTest, APendingHideWaitsAgainUntilTheDeadlineThenGivesTheSurfaceUp) {
  Fixture f;
  start_overlay_barrier(f.app, f.app, f.app, kShortcuts, kWindow, SurfaceHide{f.surface}, kStart);
  // At 4900 ms the limit has not been reached, so a pending answer leads to another wait.
  const runtime::Task again = f.answer(1, HideWaitResult::Pending, kStart + milliseconds(4900));
  EXPECT_FALSE(again.empty());
  ASSERT_TRUE(f.app.pending_overlay_barrier);
  // If each new wait moved the deadline, a surface that stays pending could hold the overlay back
  // without end.
  EXPECT_EQ(f.app.pending_overlay_barrier->deadline, kStart + kOverlayBarrierLimit) << "the deadline stays";

  // The deadline itself is already too late: an answer at exactly start plus limit is not early.
  f.answer(1, HideWaitResult::Hidden, kStart + kOverlayBarrierLimit);
  EXPECT_EQ(f.opened, 0) << "an acknowledgement after the deadline still gives the surface up";
  ASSERT_EQ(f.given_up.size(), 1u);
  // The step carries the target and the claim's sequence, which is what is needed to open the
  // overlay later with the input held for it.
  EXPECT_EQ(f.given_up[0], (OpenOverlayStep{kShortcuts, 1}));
  EXPECT_EQ(f.notice(), "Native terminal surface hide timed out; disabling it before opening the overlay");
  EXPECT_TRUE(f.app.input_claims.contains(1)) << "the deferred overlay keeps its claim";
  EXPECT_FALSE(f.app.pending_overlay_barrier);
}

TEST(NativeOverlayBarriersTest, AnExitedWorkerOrAFailedWaitGivesTheSurfaceUpAtOnce) {
  struct Case {
    expected<HideWaitResult, std::string> result;
    std::string notice;
  };
  const std::vector<Case> cases{
      {HideWaitResult::WorkerExited,
       "Native terminal surface exited; switching to the portable renderer before opening the overlay"},
      {unexpected(std::string("native terminal surface hide task: task 3 panicked")),
       "native terminal surface hide task: task 3 panicked; disabling the native terminal surface before "
       "opening the "
       "overlay"},
  };
  for (const Case& c : cases) {
    Fixture f;
    start_overlay_barrier(f.app, f.app, f.app, kShortcuts, kWindow, SurfaceHide{f.surface}, kStart);
    // Answered at the start time, so the deadline plays no part in giving up.
    f.answer(1, c.result, kStart);
    EXPECT_EQ(f.given_up.size(), 1u) << c.notice;
    EXPECT_EQ(f.notice(), c.notice);
    EXPECT_EQ(f.opened, 0);
  }
}

TEST(NativeOverlayBarriersTest, ASupersededHideIsAskedAgainUnderANewTicket) {
  Fixture f;
  start_overlay_barrier(f.app, f.app, f.app, kShortcuts, kWindow, SurfaceHide{f.surface}, kStart);
  // Remembered by value, because the barrier's hide is replaced when it is asked again.
  const std::uint64_t first = std::get<SurfaceHide>(f.app.pending_overlay_barrier->hide).claim_sequence;
  // The pane claimed the surface again meanwhile.
  ASSERT_TRUE(native_pane::claim_native_surface_frame(f.surface, 1));
  const runtime::Task again = f.answer(1, HideWaitResult::Superseded, kStart + milliseconds(100));
  ASSERT_TRUE(f.app.pending_overlay_barrier);
  // A larger claim sequence shows that a new hide was issued after the pane's claim, instead of
  // the old one being waited on again.
  EXPECT_GT(std::get<SurfaceHide>(f.app.pending_overlay_barrier->hide).claim_sequence, first);
  EXPECT_FALSE(f.surface->signal->state.claimed);
  EXPECT_EQ(run_wait(again), HideWaitResult::Pending) << "the new wait follows the new hide";
}

TEST(NativeOverlayBarriersTest, DroppingTheBarrierEndsItsClaim) {
  Fixture f;
  start_overlay_barrier(f.app, f.app, f.app, kShortcuts, kWindow, SurfaceHide{f.surface}, kStart);
  drop_pending_barrier(f.app, f.app, f.app);
  EXPECT_FALSE(f.app.pending_overlay_barrier);
  EXPECT_TRUE(f.app.input_claims.empty());
  // The sequence is the right one, but no barrier is pending any more, so the answer has nothing
  // to act on.
  EXPECT_TRUE(f.answer(1, HideWaitResult::Hidden, kStart).empty());
  EXPECT_EQ(f.opened, 0) << "a late result for a dropped barrier is discarded";
}

}  // namespace
}  // namespace velbrin::native_surface
