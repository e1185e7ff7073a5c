// A user whose layout has a dead key types an accented letter (the acute key, then e) into a split
// window: the composed letter reaches what plain keys reach, whether the keyboard went to a pane
// with Alt+Left after a click into the other pane, the pane was never clicked at all, or a card
// holds the keys; a click into another pane halfway through the dead key's sequence drops the
// sequence, and switching to another window and back keeps it. On the native surface and on the
// portable renderer alike.

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/journey_names.h"
#include "support/key_mapping.h"

using velbrin::test_support::map_key;
using velbrin::journeys::mapping_taken;

namespace {

const std::string kComposedE = "\xc3\xa9";  // é in UTF-8

// A row of the main window in the first tab's pane and in the pane split beside it.
constexpr int kPaneRow = 300;
constexpr int kLeftPaneX = 560, kRightPaneX = 1000;
// The status bar's keyboard shortcuts button, and where its card shows over the pane.
constexpr int kShortcutsButtonX = 1208, kShortcutsButtonY = 585;
constexpr Rect kCardArea{420, 150, 440, 300};

// Two panes whose programs record what they read: the first tab's into `left`, the split's into
// `right`. The compose table is the one of a UTF-8 locale, as a user's desktop has it.
class ComposedKeysJourney : public ::testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    const auto shell = scratch_.path() / "recording-shell";
    write_program(shell, "#!/bin/sh\nif [ -e '" + left_.string() + "' ]; then out='" + right_.string() +
                             "'; else out='" + left_.string() +
                             "'; fi\nstty raw -echo\nexec cat >> \"$out\"\n");
    journey_.emplace(JourneyOptions{.shell = shell.string(),
                                    .environment = {{"VELBRIN_NATIVE_TERMINAL", GetParam().native_switch},
                                                    {"LC_ALL", "C.UTF-8"},
                                                    {"QT_IM_MODULE", "compose"}}});
    ASSERT_TRUE(journey_->shown());
    ASSERT_TRUE(journey_->open_tab([&] { return std::filesystem::exists(left_); })) << journey_->log();
  }

  Journey& journey() { return *journey_; }

  // Ctrl+\: a pane beside the first, which takes the keyboard.
  ::testing::AssertionResult split() {
    journey().settled_shot();
    journey().chord({XK_Control_L, XK_backslash});
    if (!eventually([&] { return std::filesystem::exists(right_); }, kHangDeadline))
      return ::testing::AssertionFailure() << "the split's program did not start\n" << journey().log();
    journey().settled_shot();
    return ::testing::AssertionSuccess();
  }

  // The window gets the keyboard as a window manager gives it, without a click into a pane.
  ::testing::AssertionResult give_window_the_keyboard() {
    const std::optional<Window> window = journey().window();
    if (!window || !velbrin::test_support::focus_window(journey().display(), *window))
      return ::testing::AssertionFailure() << "the window did not take the keyboard";
    return ::testing::AssertionSuccess();
  }

  // The apostrophe key becomes the acute dead key. The program has taken the new mapping once a
  // probe key remapped after it types its new letter into the focused pane, `record`.
  ::testing::AssertionResult make_dead_key(const std::filesystem::path& record) {
    Display* display = journey().display();
    dead_key_ = XKeysymToKeycode(display, XK_apostrophe);
    const KeyCode probe = XKeysymToKeycode(display, XK_k);
    map_key(display, dead_key_, XK_dead_acute);
    map_key(display, probe, XK_x);
    return mapping_taken(journey(), probe, 'x', [&] { return file_bytes(record); });
  }

  // The acute dead key, then e: é once composed.
  void type_composed_e() {
    journey().tap_keycode(dead_key_);
    journey().type("e");
  }

  // Waits until `record` ends with `last` and the program is idle; then what arrived after
  // `before` bytes.
  std::string received_after(const std::filesystem::path& record, std::size_t before, char last) {
    EXPECT_TRUE(eventually([&] { return file_bytes(record).ends_with(last); }, kHangDeadline))
        << "got \"" << escaped(file_bytes(record)) << "\"\n"
        << journey().log();
    EXPECT_TRUE(journey().idle()) << journey().log();
    return file_bytes(record).substr(std::min(before, file_bytes(record).size()));
  }

  TempFolder scratch_;
  const std::filesystem::path left_ = scratch_.path() / "left";
  const std::filesystem::path right_ = scratch_.path() / "right";
  std::optional<Journey> journey_;
  KeyCode dead_key_ = 0;
};

TEST_P(ComposedKeysJourney, TheComposedLetterGoesToThePaneTheKeyboardMovedToAfterAClickIntoTheOther) {
  ASSERT_TRUE(split());
  journey().click(kRightPaneX, kPaneRow);
  ASSERT_TRUE(make_dead_key(right_));
  const std::size_t right_before = file_bytes(right_).size();

  journey().chord({XK_Alt_L, XK_Left});
  journey().type("4");
  ASSERT_TRUE(eventually([&] { return file_bytes(left_).ends_with("4"); }, kHangDeadline))
      << "Alt+Left did not take the keyboard to the left pane: \"" << escaped(file_bytes(left_)) << "\"";
  ASSERT_TRUE(journey().idle()) << journey().log();
  const std::size_t left_before = file_bytes(left_).size();
  type_composed_e();
  journey().type("5");
  EXPECT_EQ(escaped(received_after(left_, left_before, '5')), escaped(kComposedE + "5"))
      << "the focused pane's program gets the composed letter";
  EXPECT_EQ(escaped(file_bytes(right_).substr(right_before)), "") << "the pane clicked last gets nothing";
}

TEST_P(ComposedKeysJourney, APaneNeverClickedGetsTheComposedLetter) {
  ASSERT_TRUE(give_window_the_keyboard());
  ASSERT_TRUE(make_dead_key(left_));
  std::size_t left_before = file_bytes(left_).size();
  type_composed_e();
  journey().type("5");
  EXPECT_EQ(escaped(received_after(left_, left_before, '5')), escaped(kComposedE + "5"))
      << "the new tab's pane, never clicked";

  ASSERT_TRUE(split());
  left_before = file_bytes(left_).size();
  type_composed_e();
  journey().type("6");
  EXPECT_EQ(escaped(received_after(right_, 0, '6')), escaped(kComposedE + "6")) << "the split, never clicked";
  EXPECT_EQ(escaped(file_bytes(left_).substr(left_before)), "");
}

TEST_P(ComposedKeysJourney, AClickIntoAnotherPaneDropsAHalfTypedDeadKey) {
  ASSERT_TRUE(split());
  journey().click(kLeftPaneX, kPaneRow);
  ASSERT_TRUE(make_dead_key(left_));
  const std::size_t left_before = file_bytes(left_).size();

  journey().tap_keycode(dead_key_);
  ASSERT_TRUE(journey().idle()) << journey().log();
  journey().click(kRightPaneX, kPaneRow);
  ASSERT_TRUE(journey().idle()) << journey().log();
  journey().type("e5");
  EXPECT_EQ(escaped(received_after(right_, 0, '5')), "e5")
      << "the dead key went with the focus it was typed in";
  EXPECT_EQ(escaped(file_bytes(left_).substr(left_before)), "");
}

// The shortcuts card takes every key but Escape. A composed letter typed the moment the card is
// asked for (on the native surface, while the card waits for the surface to hide) and once it
// shows goes to the card like any typed letter, never to the program behind it.
TEST_P(ComposedKeysJourney, ACardHoldingTheKeysKeepsTheComposedLetterFromTheProgramBehindIt) {
  ASSERT_TRUE(give_window_the_keyboard());
  ASSERT_TRUE(make_dead_key(left_));
  const std::size_t before = file_bytes(left_).size();
  const Shot pane = journey().settled_shot();
  journey().click(kShortcutsButtonX, kShortcutsButtonY);
  type_composed_e();
  ASSERT_TRUE(
      eventually([&] { return count_changed(pane, journey().shot(), kCardArea) > 1000; }, kHangDeadline))
      << "the shortcuts card did not show\n"
      << journey().log();
  journey().settled_shot();
  type_composed_e();
  journey().tap(XK_Escape);
  ASSERT_TRUE(
      eventually([&] { return count_changed(pane, journey().shot(), kCardArea) < 20; }, kHangDeadline))
      << "Escape did not close the card";
  journey().type("6");
  EXPECT_EQ(escaped(received_after(left_, before, '6')), "6");
}

// A user types the dead key, switches to another window and comes back: the letter typed on return
// finishes the dead key, as it does in a text field.
TEST_P(ComposedKeysJourney, ADeadKeyTypedBeforeTheWindowLostTheKeyboardFinishesOnReturn) {
  ASSERT_TRUE(give_window_the_keyboard());
  ASSERT_TRUE(make_dead_key(left_));
  const std::size_t before = file_bytes(left_).size();
  Display* display = journey().display();
  const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
  XMapWindow(display, other);
  XSync(display, False);

  journey().tap_keycode(dead_key_);
  ASSERT_TRUE(journey().idle()) << journey().log();
  ASSERT_TRUE(velbrin::test_support::focus_window(display, other));
  ASSERT_TRUE(journey().idle()) << journey().log();
  ASSERT_TRUE(give_window_the_keyboard());
  ASSERT_TRUE(journey().idle()) << journey().log();
  journey().type("e5");
  EXPECT_EQ(escaped(received_after(left_, before, '5')), escaped(kComposedE + "5"));
  XDestroyWindow(display, other);
}

INSTANTIATE_TEST_SUITE_P(Renderers, ComposedKeysJourney, ::testing::ValuesIn(kRenderPaths),
                         [](const auto& info) { return std::string(short_name(info.param)); });

}  // namespace
