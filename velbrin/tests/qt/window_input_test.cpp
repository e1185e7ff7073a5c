// Touch, input-method and scale events of a window, on Qt's offscreen platform (no display).

#include "app_qt/window_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTouchEvent>
#include <QWindow>
#include <memory>

#include "app_qt/app_window.h"

namespace velbrin::app_qt {
namespace {

using Events = std::vector<runtime::RuntimeEvent>;

// The fixture holds no state of its own; it makes sure a QApplication exists before the first
// test, which the tests that build an AppWindow need.
class WindowInput : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the suite's first test. Qt allows one application object per
  // process, so an instance already created elsewhere in the binary is reused.
  static void SetUpTestSuite() {
    if (QApplication::instance() != nullptr) return;
    // The platform plugin is chosen while QApplication is being constructed, so the variable has
    // to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes argc by reference and goes on using argc and argv after its constructor,
    // so all three are static and live as long as it does.
    static int argc = 1;
    static char name[] = "velbrin_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
  }
};

// Events keep only a pointer to their device, so it is a static that outlives them. The 10 is the
// number of simultaneous points, the 0 the number of buttons.
const QPointingDevice* touch_screen() {
  static const QPointingDevice device("test touch screen", 1, QInputDevice::DeviceType::TouchScreen,
                                      QPointingDevice::PointerType::Finger,
                                      QInputDevice::Capability::Position, 10, 0);
  return &device;
}

// A device of the tests' own: Qt's default keyboard outlives the application at exit.
const QInputDevice* keyboard() {
  static const QInputDevice device("test keyboard", 2, QInputDevice::DeviceType::Keyboard);
  return &device;
}

// Builds one input-method event from its preedit, committed text and optional cursor. The caller
// owns the result; a test may dereference it within a call, because the temporary lives to the end
// of the full statement.
std::unique_ptr<QInputMethodEvent> ime(const QString& preedit, const QString& commit,
                                       std::optional<int> cursor = std::nullopt) {
  QList<QInputMethodEvent::Attribute> attributes;
  // The cursor counts UTF-16 units into the preedit, and the length of 1 marks it visible. Without
  // this attribute the tests expect a preedit with no cursor range.
  if (cursor) attributes.append({QInputMethodEvent::Cursor, *cursor, 1, QVariant()});
  auto event = std::make_unique<QInputMethodEvent>(preedit, attributes);
  event->setCommitString(commit);
  return event;
}

// In an update, point 2 is stationary and yields nothing, so four points become three events in
// their original order. The expected coordinates are the first pair of each point, such as 10,20;
// the global pair is 100 higher on both axes, so mixing the two up would fail.
TEST_F(WindowInput, TouchPointsBecomeOneEventEach) {
  const QList<QEventPoint> points = {
      QEventPoint(1, QEventPoint::Pressed, QPointF(10, 20), QPointF(110, 120)),
      QEventPoint(2, QEventPoint::Stationary, QPointF(30, 40), QPointF(130, 140)),
      QEventPoint(3, QEventPoint::Updated, QPointF(50, 60), QPointF(150, 160)),
      QEventPoint(4, QEventPoint::Released, QPointF(70, 80), QPointF(170, 180)),
  };
  const QTouchEvent update(QEvent::TouchUpdate, touch_screen(), Qt::NoModifier, points);
  EXPECT_EQ(touch_events(update), (Events{runtime::TouchEvent{1, runtime::TouchPhase::Pressed, {10, 20}},
                                          runtime::TouchEvent{3, runtime::TouchPhase::Moved, {50, 60}},
                                          runtime::TouchEvent{4, runtime::TouchPhase::Lifted, {70, 80}}}));
  // A cancel overrides the state of the single points: the same four, including the stationary and
  // the released one, must each come out as Lost.
  const QTouchEvent cancel(QEvent::TouchCancel, touch_screen(), Qt::NoModifier, points);
  const Events lost = touch_events(cancel);
  ASSERT_EQ(lost.size(), 4u);
  for (const runtime::RuntimeEvent& event : lost) {
    EXPECT_EQ(std::get<runtime::TouchEvent>(event).phase, runtime::TouchPhase::Lost);
  }
}

TEST_F(WindowInput, CompositionOpensWithAPreeditAndClosesWhenItEnds) {
  struct Step {
    QString preedit;
    QString commit;
    std::optional<int> cursor;
    Events expected;
  };
  // The steps are one continuous session and depend on their order. A commit with nothing open
  // stands alone, while "n" opens a composition. Committing "你" with "好" as the new preedit clears
  // the old preedit, commits, then shows the new one without closing. An empty preedit closes an
  // open composition, and the last step, with nothing open, gives no events. Cursor 1 after "好"
  // becomes 3, as that character takes three UTF-8 bytes.
  const std::vector<Step> steps = {
      {"", "a", std::nullopt, {runtime::ImeCommit{"a"}}},
      {"n",
       "",
       1,
       {runtime::ImeOpened{}, runtime::ImePreedit{"n", std::pair<std::size_t, std::size_t>{1, 1}}}},
      {"ni", "", std::nullopt, {runtime::ImePreedit{"ni", std::nullopt}}},
      {"好",
       "你",
       1,
       {runtime::ImePreedit{"", std::nullopt}, runtime::ImeCommit{"你"},
        runtime::ImePreedit{"好", std::pair<std::size_t, std::size_t>{3, 3}}}},
      {"",
       "好",
       std::nullopt,
       {runtime::ImePreedit{"", std::nullopt}, runtime::ImeCommit{"好"}, runtime::ImeClosed{}}},
      {"x", "", std::nullopt, {runtime::ImeOpened{}, runtime::ImePreedit{"x", std::nullopt}}},
      {"", "", std::nullopt, {runtime::ImePreedit{"", std::nullopt}, runtime::ImeClosed{}}},
      {"", "", std::nullopt, {}},
  };
  // One object serves all steps, because whether a composition is open carries over from one event
  // to the next.
  ImeComposition composition;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(composition.on_input_method(*ime(steps[i].preedit, steps[i].commit, steps[i].cursor)),
              steps[i].expected)
        << i;
  }
}

// Losing focus reports nothing when no composition is open. After "k" it clears the preedit and
// closes, with no commit, so the unfinished text is dropped.
TEST_F(WindowInput, LosingFocusEndsAnOpenComposition) {
  ImeComposition composition;
  EXPECT_EQ(composition.on_focus_lost(), Events{});
  composition.on_input_method(*ime("k", ""));
  EXPECT_EQ(composition.on_focus_lost(),
            (Events{runtime::ImePreedit{"", std::nullopt}, runtime::ImeClosed{}}));
  EXPECT_FALSE(composition.composing());
}

// With Control held the text is a control character: T is 0x54, and its low five bits give 0x14.
// The key must still be the printable character, with Shift deciding the case, so Ctrl+Shift+T is
// "T" and Ctrl+C is "c".
TEST_F(WindowInput, ControlChordsNameTheKeyOnTheCapAndKeepTheControlText) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    runtime::LogicalKey logical;
  } cases[] = {
      {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x14)), std::string("T")},
      {Qt::Key_C, Qt::ControlModifier, QString(QChar(0x03)), std::string("c")},
      {Qt::Key_Backslash, Qt::ControlModifier, QString(QChar(0x1C)), std::string("\\")},
      {Qt::Key_A, Qt::NoModifier, "a", std::string("a")},
      {Qt::Key_Question, Qt::ShiftModifier, "?", std::string("?")},
  };
  for (const auto& c : cases) {
    // The three zeros are the native scan code, virtual key and modifiers, so the result can rest
    // only on the Qt key, modifiers and text.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, 0, 0, 0, c.text, false, 1, keyboard());
    const runtime::KeyPressed pressed = key_pressed_event(event);
    EXPECT_EQ(pressed.key, c.logical) << c.key;
    EXPECT_EQ(pressed.text, std::optional<std::string>(c.text.toStdString())) << c.key;
  }
}

// The keypad modifier decides the location, and the key code decides the name. Enter and Space
// stay named keys although they carry text, while 7 and + on the keypad stay characters and differ
// only in location.
TEST_F(WindowInput, NamedKeysAndTheKeypadKeepTheirNameAndPlace) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    runtime::LogicalKey logical;
    runtime::KeyLocation location;
  } cases[] = {
      {Qt::Key_F1, Qt::NoModifier, "", runtime::NamedKey::F1, runtime::KeyLocation::Standard},
      {Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, "", runtime::NamedKey::F10,
       runtime::KeyLocation::Standard},
      {Qt::Key_F12, Qt::AltModifier, "", runtime::NamedKey::F12, runtime::KeyLocation::Standard},
      {Qt::Key_F13, Qt::NoModifier, "", runtime::NamedKey::F13, runtime::KeyLocation::Standard},
      {Qt::Key_F20, Qt::ControlModifier, "", runtime::NamedKey::F20, runtime::KeyLocation::Standard},
      {Qt::Key_F24, Qt::NoModifier, "", runtime::NamedKey::F24, runtime::KeyLocation::Standard},
      {Qt::Key_Menu, Qt::ShiftModifier, "", runtime::NamedKey::Menu, runtime::KeyLocation::Standard},
      // The keypad's 5 without Num Lock is Qt's Clear on the keypad; a Clear key elsewhere is not it.
      {Qt::Key_Clear, Qt::KeypadModifier, "", runtime::NamedKey::Begin, runtime::KeyLocation::Numpad},
      {Qt::Key_Clear, Qt::NoModifier, "", runtime::UnidentifiedKey{}, runtime::KeyLocation::Standard},
      {Qt::Key_Insert, Qt::NoModifier, "", runtime::NamedKey::Insert, runtime::KeyLocation::Standard},
      {Qt::Key_Space, Qt::AltModifier, " ", runtime::NamedKey::Space, runtime::KeyLocation::Standard},
      // Qt names Shift+Tab apart; it is Tab with Shift held.
      {Qt::Key_Backtab, Qt::ShiftModifier, "", runtime::NamedKey::Tab, runtime::KeyLocation::Standard},
      {Qt::Key_Up, Qt::KeypadModifier, "", runtime::NamedKey::ArrowUp, runtime::KeyLocation::Numpad},
      {Qt::Key_Insert, Qt::KeypadModifier, "", runtime::NamedKey::Insert, runtime::KeyLocation::Numpad},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", runtime::NamedKey::Enter, runtime::KeyLocation::Numpad},
      {Qt::Key_7, Qt::KeypadModifier, "7", std::string("7"), runtime::KeyLocation::Numpad},
      {Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, "+", std::string("+"),
       runtime::KeyLocation::Numpad},
  };
  for (const auto& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, 0, 0, 0, c.text, false, 1, keyboard());
    const runtime::KeyPressed pressed = key_pressed_event(event);
    EXPECT_EQ(pressed.key, c.logical) << c.key;
    EXPECT_EQ(pressed.location, c.location) << c.key;
    // Control and Shift are masked out and compared one at a time, so other bits, such as Alt in
    // the F12 case, do not affect these checks.
    const runtime::Modifiers held = pressed.modifiers;
    EXPECT_EQ(held & runtime::kCtrl, c.modifiers.testFlag(Qt::ControlModifier) ? runtime::kCtrl : 0u)
        << c.key;
    EXPECT_EQ(held & runtime::kShift, c.modifiers.testFlag(Qt::ShiftModifier) ? runtime::kShift : 0u)
        << c.key;
    // A release must give the same location as its press, or the two could not be matched as one
    // physical key.
    const QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, 0, 0, 0, c.text, false, 1, keyboard());
    EXPECT_EQ(key_released_event(release).location, c.location) << c.key;
  }
}

// Offsets go from UTF-16 units to UTF-8 bytes. The four characters take 1, 1, 2 and 1 units but 1,
// 3, 4 and 1 bytes, so index 2 is byte 4 and index 4, past the surrogate pair, is byte 8. An index
// beyond the end gives the full 9 bytes, a negative one 0.
TEST_F(WindowInput, Utf8Offsets) {
  const QString text = QString::fromUtf8("a字😀b");
  EXPECT_EQ(utf8_offset(text, 0), 0u);
  EXPECT_EQ(utf8_offset(text, 1), 1u);
  EXPECT_EQ(utf8_offset(text, 2), 4u);
  EXPECT_EQ(utf8_offset(text, 4), 8u);
  EXPECT_EQ(utf8_offset(text, 99), 9u);
  EXPECT_EQ(utf8_offset(text, -3), 0u);
}

// The first argument is the ratio known so far; with none, a valid ratio is reported at once. A
// ratio of 0 yields no event even though it differs from 1.
TEST_F(WindowInput, RescaleOnlyWhenTheRatioChanges) {
  EXPECT_EQ(rescale_event(1.0f, 1.0), std::nullopt);
  EXPECT_EQ(rescale_event(1.0f, 1.5), runtime::WindowRescaledEvent{1.5f});
  EXPECT_EQ(rescale_event(std::nullopt, 2.0), runtime::WindowRescaledEvent{2.0f});
  EXPECT_EQ(rescale_event(1.0f, 0.0), std::nullopt);
}

TEST_F(WindowInput, WindowReportsTouchAndInputMethodEvents) {
  // Shared between the test and the sink's callback, so the test can read and clear what the
  // window reports.
  auto received = std::make_shared<Events>();
  auto sink = std::make_shared<EventSink>(
      [received](const runtime::RuntimeEvent& event, runtime::Capture, runtime::WindowId window) {
        EXPECT_EQ(window, runtime::WindowId{7});
        received->push_back(event);
      });
  auto* window = new AppWindow(runtime::WindowId{7}, sink, toolkit_window_manager_state_notices());
  window->resize(200, 100);
  window->show();
  // The native window handle exists only once the widget has been shown, and the touch event below
  // is sent to it.
  ASSERT_NE(window->windowHandle(), nullptr);
  // Drops whatever resizing and showing the window reported, so the exact comparison below sees
  // only the input-method events.
  received->clear();

  // sendEvent delivers before it returns and does not take ownership, so the temporary event can
  // be freed at the end of the statement.
  QApplication::sendEvent(window, ime("ka", "", 2).get());
  QApplication::sendEvent(window, ime("", "か").get());
  EXPECT_EQ(
      *received,
      (Events{runtime::ImeOpened{}, runtime::ImePreedit{"ka", std::pair<std::size_t, std::size_t>{2, 2}},
              runtime::ImePreedit{"", std::nullopt}, runtime::ImeCommit{"か"}, runtime::ImeClosed{}}));
  received->clear();

  QTouchEvent touch(QEvent::TouchBegin, touch_screen(), Qt::NoModifier,
                    {QEventPoint(5, QEventPoint::Pressed, QPointF(3, 4), QPointF(3, 4))});
  // The touch goes to the QWindow, not the widget. Only the first event received is compared,
  // which leaves room for others after it.
  QApplication::sendEvent(window->windowHandle(), &touch);
  ASSERT_FALSE(received->empty());
  EXPECT_EQ(received->front(),
            runtime::RuntimeEvent(runtime::TouchEvent{5, runtime::TouchPhase::Pressed, {3, 4}}));
  received->clear();

  // The same screen and ratio: no rescale.
  QEvent screen_change(QEvent::ScreenChangeInternal);
  QApplication::sendEvent(window, &screen_change);
  EXPECT_TRUE(std::none_of(received->begin(), received->end(), [](const runtime::RuntimeEvent& event) {
    return std::holds_alternative<runtime::WindowRescaledEvent>(event);
  }));

  *sink = nullptr;
  // The callback has been cleared by now, so nothing reported during closing and deletion is added
  // to the list.
  window->allow_close();
  delete window;
}

// Only flags that differ between the two sets give an event, carrying the new value. Going from
// maximised to full screen changes two flags, and Maximized false must come before Fullscreen
// true.
TEST_F(WindowInput, WindowStateChangesBecomeOneEventPerChangedState) {
  using runtime::WindowStateChangedEvent;
  using runtime::WindowStateFlag;
  struct Case {
    Qt::WindowStates before;
    Qt::WindowStates now;
    Events events;
  };
  const Case cases[] = {
      {Qt::WindowNoState, Qt::WindowMinimized, {WindowStateChangedEvent{WindowStateFlag::Minimized, true}}},
      {Qt::WindowMinimized, Qt::WindowNoState, {WindowStateChangedEvent{WindowStateFlag::Minimized, false}}},
      // Minimised from maximised: Qt keeps the maximised bit, which did not change.
      {Qt::WindowMaximized,
       Qt::WindowMaximized | Qt::WindowMinimized,
       {WindowStateChangedEvent{WindowStateFlag::Minimized, true}}},
      {Qt::WindowMaximized,
       Qt::WindowFullScreen,
       {WindowStateChangedEvent{WindowStateFlag::Maximized, false},
        WindowStateChangedEvent{WindowStateFlag::Fullscreen, true}}},
      {Qt::WindowFullScreen,
       Qt::WindowNoState,
       {WindowStateChangedEvent{WindowStateFlag::Fullscreen, false}}},
      // Activation alone is no state the application follows.
      {Qt::WindowNoState, Qt::WindowActive, {}},
      {Qt::WindowMaximized, Qt::WindowMaximized | Qt::WindowActive, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_state_events(c.before, c.now), c.events) << c.before.toInt() << " -> " << c.now.toInt();
  }
}

TEST_F(WindowInput, WindowReportsItsStateChanges) {
  auto received = std::make_shared<Events>();
  auto sink = std::make_shared<EventSink>([received](const runtime::RuntimeEvent& event, runtime::Capture,
                                                     runtime::WindowId) { received->push_back(event); });
  auto* window = new AppWindow(runtime::WindowId{7}, sink, toolkit_window_manager_state_notices());
  window->resize(200, 100);
  window->show();
  received->clear();

  window->showFullScreen();
  window->showNormal();
  // Keeps only the state changes, in order of arrival, since switching to full screen and back can
  // also produce other events, such as those for a new size.
  const auto state_events = [&] {
    Events events;
    std::copy_if(received->begin(), received->end(), std::back_inserter(events),
                 [](const runtime::RuntimeEvent& e) {
                   return std::holds_alternative<runtime::WindowStateChangedEvent>(e);
                 });
    return events;
  };
  // The window started out normal, so one round trip gives exactly two events, full screen on and
  // then off, and none for the maximised or minimised flags.
  EXPECT_EQ(state_events(),
            (Events{runtime::WindowStateChangedEvent{runtime::WindowStateFlag::Fullscreen, true},
                    runtime::WindowStateChangedEvent{runtime::WindowStateFlag::Fullscreen, false}}));

  *sink = nullptr;
  window->allow_close();
  delete window;
}

}  // namespace
}  // namespace velbrin::app_qt
