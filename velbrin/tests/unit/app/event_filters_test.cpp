#include "app/event_filters.h"
#include "app/message_families.h"
#include "app_runtime/key_presses.h"

#include <gtest/gtest.h>

#include "../../support/message_printer.h"

namespace velbrin::app {
namespace {

const WindowId kWindow{3};
const ClaimWindow kClaim{41, WindowId{9}, 6};

KeyPressed key(LogicalKey logical, Modifiers modifiers = 0, std::optional<std::string> text = std::nullopt) {
  return KeyPressed{std::move(logical), PhysicalKey::Other, KeyLocation::Standard, modifiers,
                    std::move(text)};
}

using Maybe = std::optional<AppMessage>;

TEST(EventFilters, GeneralFilter) {
  struct Case {
    RuntimeEvent event;
    Capture capture;
    Maybe expected;
  };
  const std::vector<Case> cases = {
      {ImeClosed{}, Capture::Captured, WindowImeClosed{kWindow}},
      {ImeClosed{}, Capture::Ignored, WindowImeClosed{kWindow}},
      {key("a"), Capture::Captured, std::nullopt},
      {key("a"), Capture::Ignored, WindowEvent{key("a")}},
      {KeyReleased{NamedKey::Enter}, Capture::Ignored, WindowEvent{KeyReleased{NamedKey::Enter}}},
      {ModifiersChanged{kCtrl}, Capture::Ignored, WindowEvent{ModifiersChanged{kCtrl}}},
      {ModifiersChanged{kCtrl}, Capture::Captured, std::nullopt},
      {CursorMoved{{1, 2}}, Capture::Ignored, std::nullopt},
      {ButtonPressed{kLeftButton}, Capture::Ignored, WindowEvent{ButtonPressed{kLeftButton}}},
      {WheelScrolled{0, 1, true}, Capture::Ignored, WindowEvent{WheelScrolled{0, 1, true}}},
      {CursorEntered{}, Capture::Ignored, WindowEvent{CursorEntered{}}},
      {CursorLeft{}, Capture::Ignored, WindowEvent{CursorLeft{}}},
      {CloseRequested{}, Capture::Ignored, std::nullopt},
      {WindowResizedEvent{}, Capture::Ignored, std::nullopt},
      {FileDropped{"/tmp/a.png"}, Capture::Ignored, WindowEvent{FileDropped{"/tmp/a.png"}}},
      {FileHovered{"/tmp/a.png"}, Capture::Ignored, WindowEvent{FileHovered{"/tmp/a.png"}}},
      {FilesHoveredLeft{}, Capture::Ignored, WindowEvent{FilesHoveredLeft{}}},
      {TouchEvent{}, Capture::Ignored, WindowEvent{TouchEvent{}}},
      {ImeCommit{"x"}, Capture::Ignored, WindowEvent{ImeCommit{"x"}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(general_event_filter(cases[i].event, cases[i].capture, kWindow), cases[i].expected) << i;
  }
}

TEST(EventFilters, ClaimAwareFilter) {
  const KeyPressed escape_by_position{"q", PhysicalKey::Escape, KeyLocation::Standard, 0, std::nullopt};
  EXPECT_EQ(claim_event_filter(kClaim, key(NamedKey::Escape), Capture::Ignored, kWindow), std::nullopt);
  EXPECT_EQ(claim_event_filter(kClaim, escape_by_position, Capture::Ignored, kWindow), std::nullopt);
  EXPECT_EQ(
      claim_event_filter(kClaim, key("a", kShift, "A"), Capture::Ignored, kWindow),
      Maybe(ClaimedPaneKeyPressed{ClaimedKeyInput{"A", "a", kShift, KeyLocation::Standard, kWindow}, 41, 6}));
  EXPECT_EQ(claim_event_filter(kClaim, key("a"), Capture::Captured, kWindow), std::nullopt);
  // Enter a focused field let pass is no text for the claimed overlay.
  KeyPressed passed = key(NamedKey::Enter, 0, "\r");
  passed.from_field = true;
  EXPECT_EQ(claim_event_filter(kClaim, passed, Capture::Ignored, kWindow), Maybe(WindowEvent{passed}));
  EXPECT_EQ(claim_event_filter(kClaim, ImeCommit{"字"}, Capture::Ignored, kWindow),
            Maybe(ClaimedPaneKeyPressed{ClaimedImeCommit{"字", kWindow}, 41, 6}));
  EXPECT_EQ(claim_event_filter(kClaim, ImeCommit{"字"}, Capture::Captured, kWindow), std::nullopt);
  EXPECT_EQ(claim_event_filter(kClaim, KeyReleased{"a"}, Capture::Ignored, kWindow),
            Maybe(WindowEvent{KeyReleased{"a"}}));
  EXPECT_EQ(claim_event_filter(kClaim, ImeClosed{}, Capture::Captured, kWindow),
            Maybe(WindowImeClosed{kWindow}));
}

TEST(EventFilters, ClaimReleaseUsesTheClaimNotTheEventWindow) {
  EXPECT_EQ(claim_release_filter(kClaim, key(NamedKey::Escape)), Maybe(InputClaimEnded{41}));
  EXPECT_EQ(claim_release_filter(kClaim, WindowUnfocusedEvent{}), Maybe(InputClaimEnded{41}));
  EXPECT_EQ(claim_release_filter(kClaim, ButtonPressed{kLeftButton}), Maybe(InputClaimEnded{41}));
  EXPECT_EQ(claim_release_filter(kClaim, ButtonPressed{kRightButton}), std::nullopt);
  EXPECT_EQ(claim_release_filter(kClaim, key("a")), std::nullopt);
}

TEST(EventFilters, DialogEscapeNeedsACapturedEscape) {
  const AppMessage close = CancelShareDialog{};
  EXPECT_EQ(dialog_escape_filter(close, key(NamedKey::Escape), Capture::Captured), Maybe(close));
  EXPECT_EQ(dialog_escape_filter(close, key(NamedKey::Escape), Capture::Ignored), std::nullopt);
  EXPECT_EQ(dialog_escape_filter(close, key("a"), Capture::Captured), std::nullopt);
}

TEST(EventFilters, TheEscapePositionIsEscapeWhateverTheLayoutMapsThere) {
  struct Case {
    LogicalKey key;
    PhysicalKey physical;
    LogicalKey expected;
  };
  const Case cases[] = {
      {LogicalKey("q"), PhysicalKey::Escape, NamedKey::Escape},
      {NamedKey::Tab, PhysicalKey::Escape, NamedKey::Escape},
      {NamedKey::Escape, PhysicalKey::Other, NamedKey::Escape},
      {LogicalKey("q"), PhysicalKey::Other, LogicalKey("q")},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize_escape_key(c.key, c.physical), c.expected);
}

TEST(EventFilters, AgentBridgeEscapeClosesTheDialog) {
  const Maybe close = AgentBridgeDialogMessage{agent_bridge_message::CloseDialog{}};
  EXPECT_EQ(agent_bridge_escape_filter(key(NamedKey::Escape, kShift), Capture::Captured), close);
  EXPECT_EQ(agent_bridge_escape_filter(key(NamedKey::Escape), Capture::Ignored), std::nullopt);
  EXPECT_EQ(agent_bridge_escape_filter(key(NamedKey::Enter), Capture::Captured), std::nullopt);
  EXPECT_NE(agent_bridge_escape_filter(key(NamedKey::Escape), Capture::Captured),
            Maybe(AgentBridgeDialogMessage{agent_bridge_message::RunSmokeTest{}}));
}

TEST(EventFilters, EditorKeys) {
  const auto expect = [](KeyPressed press, bool produces) {
    const Maybe result = editor_key_filter(press, Capture::Captured, kWindow);
    EXPECT_EQ(result.has_value(), produces);
    if (result) {
      EXPECT_EQ(*result, AppMessage(ScheduleWindowKey{press.key, kWindow, press.modifiers}));
    }
  };
  expect(key(NamedKey::Escape, kShift), true);
  expect(key(NamedKey::Enter, kCtrl), true);
  expect(key(NamedKey::Enter, kCtrl | kAlt), true);
  expect(key(NamedKey::Enter, kLogo), true);
  expect(key(NamedKey::Enter), false);
  expect(key("x", kCtrl), false);
  EXPECT_EQ(editor_key_filter(key(NamedKey::Escape), Capture::Ignored, kWindow), std::nullopt);
}

TEST(EventFilters, WindowEventMapper) {
  EXPECT_EQ(window_event_mapper(WindowOpenedEvent{Point{1, 2}, Size{3, 4}}, kWindow),
            Maybe(WindowGeometryChanged{kWindow, Point{1, 2}, Size{3, 4}}));
  EXPECT_EQ(window_event_mapper(WindowMovedEvent{{5, 6}}, kWindow),
            Maybe(WindowGeometryChanged{kWindow, Point{5, 6}, std::nullopt}));
  EXPECT_EQ(window_event_mapper(WindowResizedEvent{{7, 8}}, kWindow),
            Maybe(WindowGeometryChanged{kWindow, std::nullopt, Size{7, 8}}));
  EXPECT_EQ(window_event_mapper(WindowClosedEvent{}, kWindow), Maybe(WindowClosed{kWindow}));
  EXPECT_EQ(window_event_mapper(WindowRescaledEvent{1.5f}, kWindow), Maybe(WindowRescaled{kWindow, 1.5f}));
  EXPECT_EQ(window_event_mapper(CloseRequested{}, kWindow), Maybe(WindowCloseRequested{kWindow}));
  EXPECT_EQ(window_event_mapper(WindowFocusedEvent{}, kWindow), Maybe(WindowFocused{kWindow}));
  EXPECT_EQ(window_event_mapper(WindowUnfocusedEvent{}, kWindow), Maybe(WindowUnfocused{kWindow}));
  EXPECT_EQ(window_event_mapper(WindowStateChangedEvent{WindowStateFlag::Minimized, true}, kWindow),
            Maybe(WindowMinimizedReported{kWindow, true}));
  EXPECT_EQ(window_event_mapper(WindowStateChangedEvent{WindowStateFlag::Minimized, false}, kWindow),
            Maybe(WindowMinimizedReported{kWindow, false}));
  EXPECT_EQ(window_event_mapper(WindowStateChangedEvent{WindowStateFlag::Maximized, true}, kWindow),
            Maybe(WindowMaximizedReported{kWindow, true}));
  EXPECT_EQ(window_event_mapper(WindowStateChangedEvent{WindowStateFlag::Fullscreen, false}, kWindow),
            Maybe(WindowFullscreenReported{kWindow, false}));
  // The window events subscription alone reports it; the general filter passes it on to nobody.
  EXPECT_EQ(general_event_filter(WindowStateChangedEvent{WindowStateFlag::Maximized, true}, Capture::Ignored,
                                 kWindow),
            std::nullopt);
  EXPECT_EQ(window_event_mapper(FileDropped{"/x"}, kWindow), std::nullopt);
  EXPECT_EQ(window_event_mapper(RedrawRequested{}, kWindow), std::nullopt);
  EXPECT_EQ(window_event_mapper(key("a"), kWindow), std::nullopt);
}

TEST(EventFilters, DockPointerTrackerRecordsEveryMoveAndReportsDuringADrag) {
  PointerPositions positions;
  std::atomic<bool> dragging = false;
  EXPECT_EQ(dock_pointer_tracker(positions, dragging, CursorMoved{{10, 20}}, Capture::Captured, kWindow),
            std::nullopt);
  EXPECT_EQ(positions.positions.at(kWindow), (Point{10, 20}));
  dragging = true;
  EXPECT_EQ(dock_pointer_tracker(positions, dragging, CursorMoved{{11, 21}}, Capture::Captured, kWindow),
            std::nullopt);
  EXPECT_EQ(positions.positions.at(kWindow), (Point{11, 21}));
  EXPECT_EQ(dock_pointer_tracker(positions, dragging, CursorMoved{{12, 22}}, Capture::Ignored, kWindow),
            Maybe(DragMoved{kWindow, 12, 22}));
  EXPECT_EQ(dock_pointer_tracker(positions, dragging, ButtonPressed{}, Capture::Ignored, kWindow),
            std::nullopt);
}

TEST(EventFilters, AnyButtonReleaseReleasesPointerGrabs) {
  EXPECT_EQ(mouse_release_listener(ButtonReleased{kRightButton}), Maybe(PointerGrabsReleased{}));
  EXPECT_EQ(mouse_release_listener(ButtonPressed{kLeftButton}), std::nullopt);
}

}  // namespace
}  // namespace velbrin::app
