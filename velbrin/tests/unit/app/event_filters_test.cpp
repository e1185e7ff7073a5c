/*
 * Feeds hand-built runtime events to the app's event filters and checks which message, if any,
 * comes back for a window and a capture state. The filters are called directly and return an
 * optional message, so no window or event loop is needed, and the expected value covers the whole
 * payload. The filters are tested both with events they answer and with events they must leave
 * alone. Only the dock pointer test carries state from one call to the next: a table of positions
 * and a drag flag, both owned by the test.
 */
#include "app/event_filters.h"
#include "app/message_families.h"
#include "runtime/key_presses.h"

#include <gtest/gtest.h>

#include "../../support/message_printer.h"

namespace velbrin::app {
namespace {

// Number 3 differs from the claim's window 9, so an expected message shows which of the two
// windows the filter used.
const runtime::WindowId kWindow{3};
// 41 comes back in InputClaimEnded and, together with 6, in ClaimedPaneKeyPressed. All three
// numbers differ, so a mixed-up field shows as a failed comparison.
const ClaimWindow kClaim{41, runtime::WindowId{9}, 6};

// Builds a press whose physical position is Other, so only the logical key can make it an Escape.
// Without an explicit text the press carries none, and from_field keeps its default until a test
// sets it.
runtime::KeyPressed key(runtime::LogicalKey logical, runtime::Modifiers modifiers = 0,
                        std::optional<std::string> text = std::nullopt) {
  return runtime::KeyPressed{std::move(logical), runtime::PhysicalKey::Other, runtime::KeyLocation::Standard,
                             modifiers, std::move(text)};
}

using Maybe = std::optional<runtime::AppMessage>;

// A closed input method is reported whether or not a widget captured the event, while a captured
// key or modifier change yields nothing. Being ignored is not enough by itself: cursor moves,
// close requests and resizes still give no message here.
TEST(EventFilters, GeneralFilter) {
  struct Case {
    runtime::RuntimeEvent event;
    runtime::Capture capture;
    Maybe expected;
  };
  const std::vector<Case> cases = {
      {runtime::ImeClosed{}, runtime::Capture::Captured, workspace::WindowImeClosed{kWindow}},
      {runtime::ImeClosed{}, runtime::Capture::Ignored, workspace::WindowImeClosed{kWindow}},
      {key("a"), runtime::Capture::Captured, std::nullopt},
      {key("a"), runtime::Capture::Ignored, workspace::WindowEvent{key("a")}},
      {runtime::KeyReleased{runtime::NamedKey::Enter}, runtime::Capture::Ignored,
       workspace::WindowEvent{runtime::KeyReleased{runtime::NamedKey::Enter}}},
      {runtime::ModifiersChanged{runtime::kCtrl}, runtime::Capture::Ignored,
       workspace::WindowEvent{runtime::ModifiersChanged{runtime::kCtrl}}},
      {runtime::ModifiersChanged{runtime::kCtrl}, runtime::Capture::Captured, std::nullopt},
      {runtime::CursorMoved{{1, 2}}, runtime::Capture::Ignored, std::nullopt},
      {runtime::ButtonPressed{runtime::kLeftButton}, runtime::Capture::Ignored,
       workspace::WindowEvent{runtime::ButtonPressed{runtime::kLeftButton}}},
      {runtime::WheelScrolled{0, 1, true}, runtime::Capture::Ignored,
       workspace::WindowEvent{runtime::WheelScrolled{0, 1, true}}},
      {runtime::CursorEntered{}, runtime::Capture::Ignored, workspace::WindowEvent{runtime::CursorEntered{}}},
      {runtime::CursorLeft{}, runtime::Capture::Ignored, workspace::WindowEvent{runtime::CursorLeft{}}},
      {runtime::CloseRequested{}, runtime::Capture::Ignored, std::nullopt},
      {runtime::WindowResizedEvent{}, runtime::Capture::Ignored, std::nullopt},
      {runtime::FileDropped{"/tmp/a.png"}, runtime::Capture::Ignored,
       workspace::WindowEvent{runtime::FileDropped{"/tmp/a.png"}}},
      {runtime::FileHovered{"/tmp/a.png"}, runtime::Capture::Ignored,
       workspace::WindowEvent{runtime::FileHovered{"/tmp/a.png"}}},
      {runtime::FilesHoveredLeft{}, runtime::Capture::Ignored,
       workspace::WindowEvent{runtime::FilesHoveredLeft{}}},
      {runtime::TouchEvent{}, runtime::Capture::Ignored, workspace::WindowEvent{runtime::TouchEvent{}}},
      {runtime::ImeCommit{"x"}, runtime::Capture::Ignored, workspace::WindowEvent{runtime::ImeCommit{"x"}}},
  };
  // The rows have no names, so a failure prints the row index, counted from 0.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(general_event_filter(cases[i].event, cases[i].capture, kWindow), cases[i].expected) << i;
  }
}

// While a claim is held, ignored key presses and commits go to the claiming pane in place of the
// usual WindowEvent. The checks below also fix which events keep their ordinary route.
TEST(EventFilters, ClaimAwareFilter) {
  // The logical key is "q" but the position is Escape, so this press must be treated as Escape and
  // not be sent to the pane as text.
  const runtime::KeyPressed escape_by_position{"q", runtime::PhysicalKey::Escape,
                                               runtime::KeyLocation::Standard, 0, std::nullopt};
  // Escape gives no claimed key here. The same press makes claim_release_filter return
  // InputClaimEnded, so a message from this filter as well would handle one press twice.
  EXPECT_EQ(claim_event_filter(kClaim, key(runtime::NamedKey::Escape), runtime::Capture::Ignored, kWindow),
            std::nullopt);
  EXPECT_EQ(claim_event_filter(kClaim, escape_by_position, runtime::Capture::Ignored, kWindow), std::nullopt);
  // The text "A" comes before the logical key "a" in the claimed input, and the different case
  // catches a swap. The window is the one passed with the event, 3, and not the claim's own 9.
  EXPECT_EQ(claim_event_filter(kClaim, key("a", runtime::kShift, "A"), runtime::Capture::Ignored, kWindow),
            Maybe(panes::ClaimedPaneKeyPressed{
                runtime::ClaimedKeyInput{"A", "a", runtime::kShift, runtime::KeyLocation::Standard, kWindow},
                41, 6}));
  // A captured press has already been used by a widget, so the claiming pane must not get it too.
  EXPECT_EQ(claim_event_filter(kClaim, key("a"), runtime::Capture::Captured, kWindow), std::nullopt);
  // Enter a focused field let pass is no text for the claimed overlay.
  runtime::KeyPressed passed = key(runtime::NamedKey::Enter, 0, "\r");
  // With the flag set, the press takes the ordinary route as a WindowEvent that holds the whole
  // press, the "\r" text and the flag included.
  passed.from_field = true;
  EXPECT_EQ(claim_event_filter(kClaim, passed, runtime::Capture::Ignored, kWindow),
            Maybe(workspace::WindowEvent{passed}));
  // Committed text has no key or modifiers, so it travels in its own input kind, but with the same
  // claim numbers 41 and 6 as a key press.
  EXPECT_EQ(claim_event_filter(kClaim, runtime::ImeCommit{"字"}, runtime::Capture::Ignored, kWindow),
            Maybe(panes::ClaimedPaneKeyPressed{runtime::ClaimedImeCommit{"字", kWindow}, 41, 6}));
  EXPECT_EQ(claim_event_filter(kClaim, runtime::ImeCommit{"字"}, runtime::Capture::Captured, kWindow),
            std::nullopt);
  // A release goes out as the same WindowEvent that the general filter gives for it; the claim
  // takes over presses, not releases.
  EXPECT_EQ(claim_event_filter(kClaim, runtime::KeyReleased{"a"}, runtime::Capture::Ignored, kWindow),
            Maybe(workspace::WindowEvent{runtime::KeyReleased{"a"}}));
  // The closing of the input method gets through even when captured, just as it does without a
  // claim.
  EXPECT_EQ(claim_event_filter(kClaim, runtime::ImeClosed{}, runtime::Capture::Captured, kWindow),
            Maybe(workspace::WindowImeClosed{kWindow}));
}

// The filter takes neither a window nor a capture state, so the result can depend only on the
// claim and the event. The message names the claim by its number, 41.
TEST(EventFilters, ClaimReleaseUsesTheClaimNotTheEventWindow) {
  EXPECT_EQ(claim_release_filter(kClaim, key(runtime::NamedKey::Escape)), Maybe(panes::InputClaimEnded{41}));
  EXPECT_EQ(claim_release_filter(kClaim, runtime::WindowUnfocusedEvent{}), Maybe(panes::InputClaimEnded{41}));
  // A left press ends the claim, but a right press and an ordinary key leave it in place.
  EXPECT_EQ(claim_release_filter(kClaim, runtime::ButtonPressed{runtime::kLeftButton}),
            Maybe(panes::InputClaimEnded{41}));
  EXPECT_EQ(claim_release_filter(kClaim, runtime::ButtonPressed{runtime::kRightButton}), std::nullopt);
  EXPECT_EQ(claim_release_filter(kClaim, key("a")), std::nullopt);
}

// Both conditions must hold: the key is Escape and the event was captured. The caller supplies the
// closing message and gets that same message back, so one filter can serve different dialogs.
TEST(EventFilters, DialogEscapeNeedsACapturedEscape) {
  const runtime::AppMessage close = live_share::CancelShareDialog{};
  EXPECT_EQ(dialog_escape_filter(close, key(runtime::NamedKey::Escape), runtime::Capture::Captured),
            Maybe(close));
  EXPECT_EQ(dialog_escape_filter(close, key(runtime::NamedKey::Escape), runtime::Capture::Ignored),
            std::nullopt);
  EXPECT_EQ(dialog_escape_filter(close, key("a"), runtime::Capture::Captured), std::nullopt);
}

// Either the logical key or the physical position is enough to make an Escape. "q" at the Escape
// position becomes Escape, a logical Escape at another position stays Escape, and "q" elsewhere
// comes back unchanged.
TEST(EventFilters, TheEscapePositionIsEscapeWhateverTheLayoutMapsThere) {
  struct Case {
    runtime::LogicalKey key;
    runtime::PhysicalKey physical;
    runtime::LogicalKey expected;
  };
  const Case cases[] = {
      {runtime::LogicalKey("q"), runtime::PhysicalKey::Escape, runtime::NamedKey::Escape},
      {runtime::NamedKey::Tab, runtime::PhysicalKey::Escape, runtime::NamedKey::Escape},
      {runtime::NamedKey::Escape, runtime::PhysicalKey::Other, runtime::NamedKey::Escape},
      {runtime::LogicalKey("q"), runtime::PhysicalKey::Other, runtime::LogicalKey("q")},
  };
  for (const Case& c : cases) EXPECT_EQ(runtime::normalize_escape_key(c.key, c.physical), c.expected);
}

// Follows the same rule as the dialog filter above, but with the closing message built in. Shift
// held with Escape makes no difference.
TEST(EventFilters, AgentBridgeEscapeClosesTheDialog) {
  const Maybe close = bridge::AgentBridgeDialogMessage{bridge::agent_bridge_message::CloseDialog{}};
  EXPECT_EQ(
      agent_bridge_escape_filter(key(runtime::NamedKey::Escape, runtime::kShift), runtime::Capture::Captured),
      close);
  EXPECT_EQ(agent_bridge_escape_filter(key(runtime::NamedKey::Escape), runtime::Capture::Ignored),
            std::nullopt);
  EXPECT_EQ(agent_bridge_escape_filter(key(runtime::NamedKey::Enter), runtime::Capture::Captured),
            std::nullopt);
  // The dialog message wraps an inner one. This inequality shows that comparison looks inside the
  // wrapper, so the first check really proves that CloseDialog came back and not just some dialog
  // message.
  EXPECT_NE(agent_bridge_escape_filter(key(runtime::NamedKey::Escape), runtime::Capture::Captured),
            Maybe(bridge::AgentBridgeDialogMessage{bridge::agent_bridge_message::RunSmokeTest{}}));
}

// The editor filter works on captured presses: the editor has the keyboard, yet Escape and Enter
// with Ctrl or Logo must still reach the app. Plain Enter and Ctrl+X stay with the editor.
TEST(EventFilters, EditorKeys) {
  // Checks the payload only when there is a message, so a missing one fails the first expectation
  // without reading an empty optional.
  const auto expect = [](runtime::KeyPressed press, bool produces) {
    const Maybe result = editor_key_filter(press, runtime::Capture::Captured, kWindow);
    EXPECT_EQ(result.has_value(), produces);
    if (result) {
      EXPECT_EQ(*result,
                runtime::AppMessage(scheduled_input::ScheduleWindowKey{press.key, kWindow, press.modifiers}));
    }
  };
  expect(key(runtime::NamedKey::Escape, runtime::kShift), true);
  expect(key(runtime::NamedKey::Enter, runtime::kCtrl), true);
  expect(key(runtime::NamedKey::Enter, runtime::kCtrl | runtime::kAlt), true);
  expect(key(runtime::NamedKey::Enter, runtime::kLogo), true);
  expect(key(runtime::NamedKey::Enter), false);
  expect(key("x", runtime::kCtrl), false);
  // The same Escape gives nothing when no widget captured it, so the capture state matters as well
  // as the key.
  EXPECT_EQ(editor_key_filter(key(runtime::NamedKey::Escape), runtime::Capture::Ignored, kWindow),
            std::nullopt);
}

// The mapper takes no capture state, since these events concern the window itself and not a widget
// in it.
TEST(EventFilters, WindowEventMapper) {
  EXPECT_EQ(
      window_event_mapper(runtime::WindowOpenedEvent{element::Point{1, 2}, element::Size{3, 4}}, kWindow),
      Maybe(workspace::WindowGeometryChanged{kWindow, element::Point{1, 2}, element::Size{3, 4}}));
  // A move knows only the position and a resize only the size. The other field stays empty, which
  // keeps it distinct from a real zero value.
  EXPECT_EQ(window_event_mapper(runtime::WindowMovedEvent{{5, 6}}, kWindow),
            Maybe(workspace::WindowGeometryChanged{kWindow, element::Point{5, 6}, std::nullopt}));
  EXPECT_EQ(window_event_mapper(runtime::WindowResizedEvent{{7, 8}}, kWindow),
            Maybe(workspace::WindowGeometryChanged{kWindow, std::nullopt, element::Size{7, 8}}));
  EXPECT_EQ(window_event_mapper(runtime::WindowClosedEvent{}, kWindow),
            Maybe(workspace::WindowClosed{kWindow}));
  EXPECT_EQ(window_event_mapper(runtime::WindowRescaledEvent{1.5f}, kWindow),
            Maybe(workspace::WindowRescaled{kWindow, 1.5f}));
  EXPECT_EQ(window_event_mapper(runtime::CloseRequested{}, kWindow),
            Maybe(runtime::WindowCloseRequested{kWindow}));
  EXPECT_EQ(window_event_mapper(runtime::WindowFocusedEvent{}, kWindow),
            Maybe(workspace::WindowFocused{kWindow}));
  EXPECT_EQ(window_event_mapper(runtime::WindowUnfocusedEvent{}, kWindow),
            Maybe(workspace::WindowUnfocused{kWindow}));
  // The flag chooses the message type and the bool passes through unchanged, so leaving a state is
  // reported just as entering it is.
  EXPECT_EQ(window_event_mapper(runtime::WindowStateChangedEvent{runtime::WindowStateFlag::Minimized, true},
                                kWindow),
            Maybe(workspace::WindowMinimizedReported{kWindow, true}));
  EXPECT_EQ(window_event_mapper(runtime::WindowStateChangedEvent{runtime::WindowStateFlag::Minimized, false},
                                kWindow),
            Maybe(workspace::WindowMinimizedReported{kWindow, false}));
  EXPECT_EQ(window_event_mapper(runtime::WindowStateChangedEvent{runtime::WindowStateFlag::Maximized, true},
                                kWindow),
            Maybe(workspace::WindowMaximizedReported{kWindow, true}));
  EXPECT_EQ(window_event_mapper(runtime::WindowStateChangedEvent{runtime::WindowStateFlag::Fullscreen, false},
                                kWindow),
            Maybe(workspace::WindowFullscreenReported{kWindow, false}));
  EXPECT_EQ(window_event_mapper(runtime::WindowManagerStateEvent{}, kWindow),
            Maybe(workspace::WindowManagerStateSet{kWindow}));
  // The window events subscription alone reports them; the general filter passes them on to nobody.
  EXPECT_EQ(general_event_filter(runtime::WindowStateChangedEvent{runtime::WindowStateFlag::Maximized, true},
                                 runtime::Capture::Ignored, kWindow),
            std::nullopt);
  EXPECT_EQ(general_event_filter(runtime::WindowManagerStateEvent{}, runtime::Capture::Ignored, kWindow),
            std::nullopt);
  // File drops, redraws and keys are not window changes, so the mapper must give nothing. The
  // general filter already reports the file drop, and a second message would handle it twice.
  EXPECT_EQ(window_event_mapper(runtime::FileDropped{"/x"}, kWindow), std::nullopt);
  EXPECT_EQ(window_event_mapper(runtime::RedrawRequested{}, kWindow), std::nullopt);
  EXPECT_EQ(window_event_mapper(key("a"), kWindow), std::nullopt);
}

// Recording and reporting are separate. A move is stored even when captured and with no drag
// running, but DragMoved needs both a running drag and an ignored event.
TEST(EventFilters, DockPointerTrackerRecordsEveryMoveAndReportsDuringADrag) {
  runtime::PointerPositions positions;
  std::atomic<bool> dragging = false;
  EXPECT_EQ(dock_pointer_tracker(positions, dragging, runtime::CursorMoved{{10, 20}},
                                 runtime::Capture::Captured, kWindow),
            std::nullopt);
  EXPECT_EQ(positions.positions.at(kWindow), (element::Point{10, 20}));
  dragging = true;
  // The drag is on but the event is captured: the position moves on from 10, 20 to 11, 21, and
  // still no message comes out.
  EXPECT_EQ(dock_pointer_tracker(positions, dragging, runtime::CursorMoved{{11, 21}},
                                 runtime::Capture::Captured, kWindow),
            std::nullopt);
  EXPECT_EQ(positions.positions.at(kWindow), (element::Point{11, 21}));
  EXPECT_EQ(dock_pointer_tracker(positions, dragging, runtime::CursorMoved{{12, 22}},
                                 runtime::Capture::Ignored, kWindow),
            Maybe(workspace::DragMoved{kWindow, 12, 22}));
  // A press carries no position, so it reports nothing even while the drag flag is set.
  EXPECT_EQ(
      dock_pointer_tracker(positions, dragging, runtime::ButtonPressed{}, runtime::Capture::Ignored, kWindow),
      std::nullopt);
}

// The right button is used on purpose: a listener that looked only for the left one would fail
// here. A press must not release anything.
TEST(EventFilters, AnyButtonReleaseReleasesPointerGrabs) {
  EXPECT_EQ(mouse_release_listener(runtime::ButtonReleased{runtime::kRightButton}),
            Maybe(workspace::PointerGrabsReleased{}));
  EXPECT_EQ(mouse_release_listener(runtime::ButtonPressed{runtime::kLeftButton}), std::nullopt);
}

}  // namespace
}  // namespace velbrin::app
