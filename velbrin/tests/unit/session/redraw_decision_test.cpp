/*
 * Feeds change flags to decide_redraw_class and checks both the redraw class that comes back and
 * the flags left behind. The decision keeps memory in atomics shared with the test, so one call
 * shapes the next: a frame or blink change held back during synchronized output comes out of a
 * later call, and a redraw still waiting for its frame silences further content. A frame listener
 * may take a frame over, in which case content alone asks for no redraw. The remaining tests
 * follow a class into the redraw signal and check how the listener slot is set, called and
 * cleared.
 */
#include "session/redraw_decision.h"

#include <gtest/gtest.h>

namespace velbrin::session {
namespace {

using namespace std::chrono_literals;

// Owns everything the decision reads and writes, so a test can flip a flag or read a leftover
// between two calls. The state sees these very objects: setting visible to false changes what the
// next decision returns.
struct Fixture {
  std::atomic<bool> visible{true};
  std::atomic<bool> frame_pending{false};
  std::atomic<bool> state_dirty{false};
  std::atomic<bool> blink_pending{false};
  AwaitedFrame awaited;
  FrameListenerSlot listener;
  int notified = 0;
  // Must stay the last member: members are initialised in order of declaration, and this one is
  // built from those above it.
  RedrawDecisionState state{visible, frame_pending, state_dirty, blink_pending, awaited, listener};

  // A second call replaces the listener set before. The lambda holds `this`, so the fixture has to
  // outlive the listener.
  void listen(bool takes_frame) {
    listener.set(std::make_shared<const FrameListener>([this, takes_frame] {
      ++notified;
      return takes_frame;
    }));
  }
};

TEST(RedrawDecision, ContentOfAVisiblePaneIsPaced) {
  Fixture fixture;
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false), RedrawClass::paced_content);
  EXPECT_FALSE(fixture.frame_pending.load());
  EXPECT_EQ(decide_redraw_class(0, fixture.state, false), RedrawClass::none) << "nothing new";
}

TEST(RedrawDecision, OutputBeforeTheFrameOfTheLastRedrawIsBuiltAsksForNoOther) {
  Fixture fixture;
  // One fixed instant serves all the calls, so a slow run can't make the awaited frame overdue and
  // turn the expected none into a second redraw.
  const auto now = std::chrono::steady_clock::now();
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false, now), RedrawClass::paced_content);
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false, now), RedrawClass::none)
      << "the frame on its way reads this output too";
  EXPECT_EQ(decide_redraw_class(kCursorBlinkChanged, fixture.state, false, now), RedrawClass::paced_content)
      << "the pane times the blink, so it hears of it all the same";
  // Stands for the frame having been built. With the wait cleared, the same flags at the same
  // instant ask for a redraw again.
  fixture.awaited.answered();
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false, now), RedrawClass::paced_content);
}

// A wake-up lost on its way is followed by another once the frame is overdue.
TEST(RedrawDecision, ARedrawWhoseFrameIsOverdueIsAskedAgain) {
  AwaitedFrame awaited;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(awaited.ask(start));
  // The limit is inclusive: one millisecond short of it the first redraw is still waited for,
  // exactly at it a new one is allowed.
  EXPECT_FALSE(awaited.ask(start + AwaitedFrame::kFrameAnswerLimit - 1ms));
  EXPECT_TRUE(awaited.ask(start + AwaitedFrame::kFrameAnswerLimit));
  // The accepted ask at the limit restarted the clock, so just 1 ms has passed here. Measured from
  // the first ask it would already be overdue.
  EXPECT_FALSE(awaited.ask(start + AwaitedFrame::kFrameAnswerLimit + 1ms)) << "timed from the last redraw";
  awaited.answered();
  EXPECT_TRUE(awaited.ask(start + AwaitedFrame::kFrameAnswerLimit + 2ms));
}

TEST(RedrawDecision, HiddenPaneContentAsksForNothingButItsTitleDoes) {
  Fixture fixture;
  fixture.visible = false;
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false), RedrawClass::none);
  // Hidden content isn't remembered as a held frame either, unlike content held by synchronized
  // output.
  EXPECT_FALSE(fixture.frame_pending.load());
  EXPECT_EQ(decide_redraw_class(kTitleChanged, fixture.state, false), RedrawClass::immediate_state);
  EXPECT_FALSE(fixture.state_dirty.load());
}

TEST(RedrawDecision, SynchronizedOutputHoldsTheFrameUntilItEnds) {
  Fixture fixture;
  fixture.listen(false);
  EXPECT_EQ(decide_redraw_class(kContentChanged | kSynchronizedOutput, fixture.state, false),
            RedrawClass::none);
  EXPECT_TRUE(fixture.frame_pending.load());
  EXPECT_EQ(fixture.notified, 0);
  // The flags are 0, so the redraw comes wholly from the frame_pending left by the call before.
  // The listener is also told now, once, and not while the frame was held.
  EXPECT_EQ(decide_redraw_class(0, fixture.state, false), RedrawClass::paced_content) << "the mode ended";
  EXPECT_EQ(fixture.notified, 1);
}

TEST(RedrawDecision, AListenerThatTakesTheFrameSuppressesTheRedraw) {
  Fixture fixture;
  const auto now = std::chrono::steady_clock::now();
  fixture.listen(true);
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false, now), RedrawClass::none);
  EXPECT_EQ(fixture.notified, 1);
  fixture.listen(false);
  // At the same instant: had the taken frame counted as a redraw gone out, this would wait for it.
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false, now), RedrawClass::paced_content)
      << "no redraw went out for the taken frame";
}

// The native surface shows the new frame, but only the pane starts or stops the blink's timer.
TEST(RedrawDecision, ACursorThatStartsOrStopsBlinkingIsRedrawnWhereTheListenerTakesTheFrame) {
  Fixture fixture;
  fixture.listen(true);
  EXPECT_EQ(decide_redraw_class(kContentChanged | kCursorBlinkChanged, fixture.state, false),
            RedrawClass::paced_content);
  EXPECT_EQ(fixture.notified, 1) << "the surface still hears of the frame";
  // The previous call's redraw is still unanswered, yet the blink gets through: a blink change
  // doesn't wait for the awaited frame.
  EXPECT_EQ(decide_redraw_class(kCursorBlinkChanged, fixture.state, false), RedrawClass::paced_content)
      << "a cursor change that counted as no content change";
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false), RedrawClass::none)
      << "told once, the pane keeps timing the blink";
  // Three calls but two notifications: the one with the blink flag alone offered no frame to the
  // listener.
  EXPECT_EQ(fixture.notified, 2);
}

TEST(RedrawDecision, ABlinkChangeWaitsForTheEndOfSynchronizedOutputAndIsDroppedWhileHidden) {
  Fixture fixture;
  fixture.listen(true);
  EXPECT_EQ(
      decide_redraw_class(kContentChanged | kCursorBlinkChanged | kSynchronizedOutput, fixture.state, false),
      RedrawClass::none);
  // The listener takes this frame, so content alone would give none. The paced redraw is owed to
  // the blink change remembered from the synchronized call.
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false), RedrawClass::paced_content)
      << "the mode ended";
  EXPECT_EQ(decide_redraw_class(0, fixture.state, false), RedrawClass::none);
  fixture.visible = false;
  // Dropped rather than stored: the call after the pane is shown again finds nothing to report.
  EXPECT_EQ(decide_redraw_class(kCursorBlinkChanged, fixture.state, false), RedrawClass::none);
  fixture.visible = true;
  EXPECT_EQ(decide_redraw_class(0, fixture.state, false), RedrawClass::none)
      << "a pane shown again times its blink as it draws";
}

TEST(RedrawDecision, AStateRedrawAlsoTellsThePaneOfTheBlink) {
  Fixture fixture;
  fixture.listen(true);
  EXPECT_EQ(decide_redraw_class(kCursorBlinkChanged | kTitleChanged, fixture.state, false),
            RedrawClass::immediate_state);
  EXPECT_FALSE(fixture.blink_pending.load());
  // Content taken by the listener gives none, which also shows that the state redraw used up the
  // blink change and left no second redraw for it.
  EXPECT_EQ(decide_redraw_class(kContentChanged, fixture.state, false), RedrawClass::none);
}

TEST(RedrawDecision, StateReasonsWinAndStillOfferTheFrame) {
  struct Case {
    ChangeFlags flags;
    bool scanner_changed;
    RedrawClass expected;
  };
  // Redraw kind 1 gives an immediate state redraw and kind 2 a paced one. A scanner change
  // outranks the pacing: kind 2 with it becomes immediate.
  const Case cases[] = {
      {change_flags_with_redraw_kind(kContentChanged, 1), false, RedrawClass::immediate_state},
      {change_flags_with_redraw_kind(kContentChanged, 2), false, RedrawClass::paced_state},
      {change_flags_with_redraw_kind(kContentChanged, 2), true, RedrawClass::immediate_state},
      {kContentChanged | kTitleChanged, false, RedrawClass::immediate_state},
      {kContentChanged, true, RedrawClass::immediate_state},
  };
  for (const auto& test : cases) {
    // A new fixture for each case starts the count at 0 and has no awaited frame from the case
    // before.
    Fixture fixture;
    fixture.listen(true);
    EXPECT_EQ(decide_redraw_class(test.flags, fixture.state, test.scanner_changed), test.expected)
        << test.flags;
    EXPECT_EQ(fixture.notified, 1) << "the listener hears about the frame; its answer does not matter";
    EXPECT_FALSE(fixture.frame_pending.load());
  }
}

TEST(RedrawDecision, ClassesBecomeThePacedOrImmediateRequests) {
  redraw::RedrawSignal signal;
  auto stream = signal.subscribe();
  // Far longer than the test runs, so the second paced request can't come due by itself during the
  // 50 ms wait below.
  signal.set_terminal_frame_interval(std::chrono::seconds(30));
  issue_redraw(RedrawClass::paced_content, signal);  // the first paced request fires at once
  EXPECT_EQ(stream.next_for(1s), redraw::REDRAW_CONTENT);
  issue_redraw(RedrawClass::paced_state, signal);
  EXPECT_EQ(stream.next_for(50ms), std::nullopt) << "held by pacing";
  issue_redraw(RedrawClass::immediate_state, signal);
  EXPECT_EQ(stream.next_for(1s), redraw::REDRAW_STATE);
  issue_redraw(RedrawClass::none, signal);
  EXPECT_EQ(stream.next_for(50ms), std::nullopt);
}

TEST(TerminalBell, MarksTheSessionAndRedrawsItsState) {
  redraw::RedrawSignal signal;
  auto stream = signal.subscribe();
  std::atomic<bool> bell{false};
  on_terminal_bell(bell, signal);
  EXPECT_TRUE(bell.load());
  EXPECT_EQ(stream.next_for(1s), redraw::REDRAW_STATE);
}

TEST(FrameListenerSlot, WithoutAListenerNothingTakesTheFrame) {
  FrameListenerSlot slot;
  EXPECT_FALSE(slot.notify());
  slot.set(std::make_shared<const FrameListener>([] { return true; }));
  EXPECT_TRUE(slot.notify());
  slot.clear();
  EXPECT_FALSE(slot.notify());
}

TEST(FrameListenerSlot, AListenerClearedByItsOwnerLeavesOneSetSinceInPlace) {
  FrameListenerSlot slot;
  const auto first = std::make_shared<const FrameListener>([] { return true; });
  const auto second = std::make_shared<const FrameListener>([] { return true; });
  slot.set(first);
  slot.set(second);
  // Both listeners behave alike, so the slot can tell them apart just by which object it holds.
  // Clearing by the first is then a no-op, since the second has replaced it.
  slot.clear_if(first);
  EXPECT_TRUE(slot.notify()) << "the newer listener stays";
  slot.clear_if(second);
  EXPECT_FALSE(slot.notify());
}

}  // namespace
}  // namespace velbrin::session
