/*
 * Tests the shared state through which the owner of a native surface and its worker agree on what
 * is shown. An owner claims the surface, then submits frames or places it, and may wait for the
 * outcome; the worker acknowledges a generation as presented or skipped. Generations number the
 * requests, frame sequences the submissions and claim sequences the ownership, and stale tickets
 * are recognised by them. No worker thread runs here: the tests make its acknowledgements
 * themselves and read the state without locking. Most waits use a timeout of zero, so they report
 * the state as it stands.
 */
#include "native_pane/surface_signal.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace velbrin::native_pane {
namespace {

using std::chrono::milliseconds;

// Each call makes a new object. The acknowledgements are given a frame's address, so separate
// frames need separate objects.
std::shared_ptr<const gpu::TerminalPrimitive> picture() { return std::make_shared<gpu::TerminalPrimitive>(); }

constexpr SurfacePlacement kPane{10, 20, 300, 200};

// A surface with no worker thread: the test plays the worker through the signal.
std::shared_ptr<NativeTerminalSurface> surface(SurfaceContent content = SurfaceContent::Terminal) {
  return std::make_shared<NativeTerminalSurface>(content);
}

TEST(NativeSurfaceSignalTest, ReleaseBeforeAnyFrameIsHiddenAtOnce) {
  const auto s = surface();
  ASSERT_TRUE(claim_native_surface_frame(s, 1));
  const ReleaseTicket ticket = release_native_surface_frame(*s);
  // Nothing was ever shown, so there is no hide for a worker to confirm. Generation 0 marks this,
  // and the wait succeeds even with no time to wait.
  EXPECT_EQ(ticket.generation, 0u);
  EXPECT_EQ(wait_native_surface_frame(*s, ticket, milliseconds(0)), HideWaitResult::Hidden);
}

TEST(NativeSurfaceSignalTest, ClaimsBySameAndOtherOwners) {
  const auto s = surface();
  const auto first = claim_native_surface_frame(s, 1);
  const auto again = claim_native_surface_frame(s, 1);
  ASSERT_TRUE(first && again);
  // Claiming again as the same owner, without a release between, returns the running claim, so
  // earlier copies of it stay valid.
  EXPECT_EQ(first->claim_sequence, again->claim_sequence);
  ASSERT_TRUE(submit_native_surface_frame(*first, kPane, picture(), {}));
  EXPECT_TRUE(s->signal->state.visible);

  const auto second = claim_native_surface_frame(s, 2);
  ASSERT_TRUE(second);
  EXPECT_GT(second->claim_sequence, first->claim_sequence);
  // The new claim starts hidden and drops the first owner's unshown frame.
  EXPECT_FALSE(s->signal->state.visible);
  // Equal counters mean that no frame is pending: the first owner's frame was produced but never
  // presented, and the takeover counts it as consumed.
  EXPECT_EQ(s->signal->state.frames_consumed, s->signal->state.frames_produced);
  // The first claim still exists as an object, but its sequence is out of date, so its submission
  // is refused.
  EXPECT_FALSE(submit_native_surface_frame(*first, kPane, picture(), {}));
  EXPECT_TRUE(submit_native_surface_frame(*second, kPane, picture(), {}));
}

TEST(NativeSurfaceSignalTest, ANewerSubmissionSupersedesTheOlderWait) {
  const auto s = surface();
  const auto claim = claim_native_surface_frame(s, 1);
  const auto older = submit_native_surface_frame(*claim, kPane, picture(), {});
  const auto newer = submit_native_surface_frame(*claim, kPane, picture(), {});
  ASSERT_TRUE(older && newer);
  EXPECT_EQ(newer->frame_sequence, older->frame_sequence + 1);
  // Same placement: the second submission does not advance the generation.
  EXPECT_EQ(newer->generation, older->generation);
  // The older frame can no longer be presented, and its waiter is told so at once rather than left
  // to time out. The newer one is still open and merely reports that it has not been presented
  // yet.
  EXPECT_EQ(wait_native_surface_present(*claim, *older, milliseconds(0)), PresentWaitResult::Superseded);
  EXPECT_EQ(wait_native_surface_present(*claim, *newer, milliseconds(0)), PresentWaitResult::NotPresented);

  // The worker presents the newer frame.
  auto& signal = *s->signal;
  // The acknowledgement names both the generation and the frame. Both submissions share one
  // generation, so the address is what tells them apart.
  ASSERT_TRUE(signal.acknowledge_present(newer->generation, signal.state.latest_frame.get()));
  EXPECT_EQ(wait_native_surface_present(*claim, *newer, milliseconds(0)), PresentWaitResult::Presented);
}

// Submitting twice at one placement normally keeps the generation. After a skip represent_needed
// is set, so the next submission advances the generation although the placement is the same, and
// clears the flag.
TEST(NativeSurfaceSignalTest, ASkippedFrameIsTriedAgainAtTheSamePlacement) {
  const auto s = surface();
  auto& signal = *s->signal;
  const auto claim = claim_native_surface_frame(s, 1);
  const auto first = submit_native_surface_frame(*claim, kPane, picture(), {});
  ASSERT_TRUE(signal.acknowledge_skipped(first->generation, signal.state.latest_frame.get()));
  EXPECT_TRUE(signal.state.represent_needed);
  EXPECT_EQ(wait_native_surface_present(*claim, *first, milliseconds(0)), PresentWaitResult::Superseded);
  const auto second = submit_native_surface_frame(*claim, kPane, picture(), {});
  EXPECT_EQ(second->generation, first->generation + 1);
  EXPECT_FALSE(signal.state.represent_needed);
}

TEST(NativeSurfaceSignalTest, AnEndedWorkerRefusesAndEndsWaits) {
  const auto s = surface();
  const auto claim = claim_native_surface_frame(s, 1);
  const auto ticket = submit_native_surface_frame(*claim, kPane, picture(), {});
  s->signal->set_worker_state(WorkerState::Failed);
  EXPECT_FALSE(claim_native_surface_frame(s, 2));
  EXPECT_FALSE(submit_native_surface_frame(*claim, kPane, picture(), {}));
  // The long timeout is there to show that the wait ends because of the worker's state. If it did
  // not, the test would stand here for 20 seconds.
  EXPECT_EQ(wait_native_surface_present(*claim, *ticket, milliseconds(20000)),
            PresentWaitResult::WorkerExited);
  EXPECT_EQ(wait_native_surface_visible(*s, milliseconds(20000)), VisibleWaitResult::WorkerExited);
  const ReleaseTicket released = release_native_surface_frame(*s);
  // A release after the worker has ended still gives a ticket, but the wait reports the exit
  // instead of claiming that the surface was hidden.
  EXPECT_EQ(wait_native_surface_frame(*s, released, milliseconds(20000)), HideWaitResult::WorkerExited);
}

TEST(NativeSurfaceSignalTest, VisibleWaitFollowsTheShownGeneration) {
  const auto s = surface(SurfaceContent::Diagnostic);
  auto& signal = *s->signal;
  const auto claim = claim_native_surface_frame(s, 1);
  place_native_surface(*claim, kPane);
  // Diagnostic content has no frame of its own, so the placement is acknowledged with a null
  // frame.
  ASSERT_TRUE(signal.acknowledge_present(signal.state.generation, nullptr));
  EXPECT_EQ(wait_native_surface_visible(*s, milliseconds(0)), VisibleWaitResult::Visible);
  // A placement acknowledged as not shown times out; a hide supersedes.
  place_native_surface(*claim, {0, 0, 5, 5});
  ASSERT_TRUE(signal.acknowledge_skipped(signal.state.generation, nullptr));
  // The earlier placement was visible, but that does not count for the new generation, which was
  // acknowledged without being shown.
  EXPECT_EQ(wait_native_surface_visible(*s, milliseconds(0)), VisibleWaitResult::TimedOut);
  hide_native_surface(*claim);
  EXPECT_EQ(wait_native_surface_visible(*s, milliseconds(0)), VisibleWaitResult::TimedOut);
  EXPECT_FALSE(signal.state.visible);
}

// A terminal surface needs a frame to become visible, so a bare placement leaves it hidden. A
// diagnostic surface is the reverse: the placement is enough, and a submitted frame is refused.
TEST(NativeSurfaceSignalTest, ContentDecidesWhichRequestsCount) {
  const auto terminal = surface(SurfaceContent::Terminal);
  const auto diagnostic = surface(SurfaceContent::Diagnostic);
  const auto t = claim_native_surface_frame(terminal, 1);
  const auto d = claim_native_surface_frame(diagnostic, 1);
  place_native_surface(*t, kPane);
  EXPECT_FALSE(terminal->signal->state.visible);
  EXPECT_FALSE(submit_native_surface_frame(*d, kPane, picture(), {}));
  place_native_surface(*d, kPane);
  EXPECT_TRUE(diagnostic->signal->state.visible);
}

TEST(NativeSurfaceSignalTest, AnExhaustedCounterClosesTheSignal) {
  const auto s = surface();
  const auto claim = claim_native_surface_frame(s, 1);
  // At the highest value there is no next number, and wrapping round to 0 would make new frames
  // look older than earlier ones. Setting the consumed count to match keeps any frame from seeming
  // to be pending.
  s->signal->state.frames_produced = std::numeric_limits<std::uint64_t>::max();
  s->signal->state.frames_consumed = s->signal->state.frames_produced;
  EXPECT_FALSE(submit_native_surface_frame(*claim, kPane, picture(), {}));
  EXPECT_TRUE(s->signal->state.closed);
  EXPECT_FALSE(s->signal->state.claimed);
  EXPECT_FALSE(s->signal->state.visible);
  // Closing is final: even the owner that held the claim cannot take it again.
  EXPECT_FALSE(claim_native_surface_frame(s, 1));
}

// Joining a surface that never had a worker gives an error, marks the surface as failed and closes
// the signal. A second join returns the same result, so calling it again is harmless.
TEST(NativeSurfaceSignalTest, AJoinWithoutAWorkerIsReportedAndCached) {
  const auto s = surface();
  const auto first = join_native_surface_worker(*s);
  ASSERT_TRUE(first);
  EXPECT_EQ(native_surface_status(*s).kind, SurfaceStatus::Kind::Failed);
  EXPECT_EQ(join_native_surface_worker(*s), first);
  EXPECT_TRUE(s->signal->state.closed);
}

}  // namespace
}  // namespace velbrin::native_pane

namespace velbrin::native_pane {
namespace {

// The frame check reads the closed flag, the claim, the request generation and the claim's
// sequence, and answers true only while none of them moved.
TEST(NativeSurfaceSignalTest, AFrameIsCurrentOnlyWhileOpenClaimedAndAtBothGenerations) {
  // Every row is asked about generation 7 and claim sequence 3. The rows after the first change
  // one value each, so a failure names the condition that was not checked.
  struct Case {
    const char* name;
    bool closed, claimed;
    std::uint64_t generation, claim_sequence;
    bool current;
  };
  for (const Case& c :
       {Case{"as drawn", false, true, 7, 3, true},
        Case{"request generation moved on", false, true, 8, 3, false},
        Case{"claimed again since", false, true, 7, 4, false},
        Case{"claim released", false, false, 7, 3, false}, Case{"closed", true, true, 7, 3, false}}) {
    NativeSurfaceSignal signal;
    signal.state.closed = c.closed;
    signal.state.claimed = c.claimed;
    signal.state.generation = c.generation;
    signal.state.claim_sequence = c.claim_sequence;
    // Kept to show that the check leaves the generation and the claim sequence as they were.
    const SignalState before = signal.state;
    EXPECT_EQ(native_surface_frame_is_current(signal, 7, 3), c.current) << c.name;
    EXPECT_EQ(signal.state.generation, before.generation) << c.name;
    EXPECT_EQ(signal.state.claim_sequence, before.claim_sequence) << c.name;
  }
}

// Here the same owner releases before claiming again, and unlike a repeated claim without a
// release this gives a new claim sequence.
TEST(NativeSurfaceSignalTest, AFrameDrawnBeforeTheClaimWasTakenAgainIsNotCurrent) {
  const auto s = std::make_shared<NativeTerminalSurface>(SurfaceContent::Terminal);
  const auto claim = claim_native_surface_frame(s, 1);
  ASSERT_TRUE(claim);
  const std::uint64_t generation = s->signal->state.generation;
  EXPECT_TRUE(native_surface_frame_is_current(*s->signal, generation, claim->claim_sequence));
  release_native_surface_frame(*s);
  const auto again = claim_native_surface_frame(s, 1);
  ASSERT_TRUE(again);
  // The current generation is passed with the old claim sequence, so it is the sequence alone that
  // makes this frame stale.
  EXPECT_FALSE(
      native_surface_frame_is_current(*s->signal, s->signal->state.generation, claim->claim_sequence));
  EXPECT_TRUE(
      native_surface_frame_is_current(*s->signal, s->signal->state.generation, again->claim_sequence));
  // The join closes the signal, after which even the newest claim at the current generation no
  // longer counts as current.
  join_native_surface_worker(*s);
  EXPECT_FALSE(
      native_surface_frame_is_current(*s->signal, s->signal->state.generation, again->claim_sequence));
}

}  // namespace
}  // namespace velbrin::native_pane
