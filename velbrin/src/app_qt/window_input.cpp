/*
 * Translates Qt's key, button, touch, input method, window state and scale changes into the
 * runtime's own event types. Most of it is stateless: a call reads one Qt event or value and
 * returns what follows from it, possibly nothing. Key presses and releases are built from the same
 * private helpers, while the offset functions convert between Qt's UTF-16 positions and the
 * runtime's UTF-8 bytes. Only ImeComposition remembers anything, a flag for an open composition,
 * so one object has to see a window's input method events and focus losses in the order they
 * happen.
 */
#include "app_qt/window_input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTouchEvent>
#include <algorithm>
#include <utility>

namespace velbrin::app_qt {
namespace {

// Stationary and unknown points fall to the default and give none, which touch_events takes as
// nothing to report.
std::optional<runtime::TouchPhase> phase_of(QEventPoint::State state) {
  switch (state) {
    case QEventPoint::Pressed:
      return runtime::TouchPhase::Pressed;
    case QEventPoint::Updated:
      return runtime::TouchPhase::Moved;
    case QEventPoint::Released:
      return runtime::TouchPhase::Lifted;
    default:
      return std::nullopt;
  }
}

// The preedit's cursor as a byte range, when the event shows one.
std::optional<std::pair<std::size_t, std::size_t>> preedit_cursor(const QInputMethodEvent& event) {
  const QString& preedit = event.preeditString();
  for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
    // In Qt a Cursor attribute of length 0 means the cursor is hidden, so it must not yield a
    // position.
    if (attribute.type != QInputMethodEvent::Cursor || attribute.length == 0) continue;
    // Qt counts the start in UTF-16 units: in the preedit "éa" a start of 1 becomes byte 2. Both
    // ends are equal, a caret rather than a selection.
    const std::size_t at = utf8_offset(preedit, attribute.start);
    return std::pair{at, at};
  }
  return std::nullopt;
}

// The keypad flag is not carried over here; it reaches the event through location_of instead.
runtime::Modifiers modifiers_of(Qt::KeyboardModifiers modifiers) {
  runtime::Modifiers result = 0;
  if (modifiers & Qt::ShiftModifier) result |= runtime::kShift;
  if (modifiers & Qt::ControlModifier) result |= runtime::kCtrl;
  if (modifiers & Qt::AltModifier) result |= runtime::kAlt;
  if (modifiers & Qt::MetaModifier) result |= runtime::kLogo;
  return result;
}

std::optional<runtime::NamedKey> named_key_of(int key) {
  using runtime::NamedKey;
  static constexpr std::pair<int, NamedKey> kNamed[] = {
      {Qt::Key_Escape, NamedKey::Escape},
      {Qt::Key_Return, NamedKey::Enter},
      {Qt::Key_Enter, NamedKey::Enter},
      {Qt::Key_Tab, NamedKey::Tab},
      {Qt::Key_Backtab, NamedKey::Tab},  // Qt's name for Shift+Tab; Shift stays among the modifiers
      {Qt::Key_Backspace, NamedKey::Backspace},
      {Qt::Key_Delete, NamedKey::Delete},
      {Qt::Key_Insert, NamedKey::Insert},
      {Qt::Key_Home, NamedKey::Home},
      {Qt::Key_End, NamedKey::End},
      {Qt::Key_PageUp, NamedKey::PageUp},
      {Qt::Key_PageDown, NamedKey::PageDown},
      {Qt::Key_Up, NamedKey::ArrowUp},
      {Qt::Key_Down, NamedKey::ArrowDown},
      {Qt::Key_Left, NamedKey::ArrowLeft},
      {Qt::Key_Right, NamedKey::ArrowRight},
      {Qt::Key_Space, NamedKey::Space},
      {Qt::Key_F1, NamedKey::F1},
      {Qt::Key_F2, NamedKey::F2},
      {Qt::Key_F3, NamedKey::F3},
      {Qt::Key_F4, NamedKey::F4},
      {Qt::Key_F5, NamedKey::F5},
      {Qt::Key_F6, NamedKey::F6},
      {Qt::Key_F7, NamedKey::F7},
      {Qt::Key_F8, NamedKey::F8},
      {Qt::Key_F9, NamedKey::F9},
      {Qt::Key_F10, NamedKey::F10},
      {Qt::Key_F11, NamedKey::F11},
      {Qt::Key_F12, NamedKey::F12},
      {Qt::Key_F13, NamedKey::F13},
      {Qt::Key_F14, NamedKey::F14},
      {Qt::Key_F15, NamedKey::F15},
      {Qt::Key_F16, NamedKey::F16},
      {Qt::Key_F17, NamedKey::F17},
      {Qt::Key_F18, NamedKey::F18},
      {Qt::Key_F19, NamedKey::F19},
      {Qt::Key_F20, NamedKey::F20},
      {Qt::Key_F21, NamedKey::F21},
      {Qt::Key_F22, NamedKey::F22},
      {Qt::Key_F23, NamedKey::F23},
      {Qt::Key_F24, NamedKey::F24},
      {Qt::Key_Menu, NamedKey::Menu},
  };
  for (const auto& [qt_key, named] : kNamed) {
    if (qt_key == key) return named;
  }
  return std::nullopt;
}

// Named keys are looked up before the text, because Return, Tab or Escape also carry a control
// character as text and would otherwise come out as that character.
runtime::LogicalKey logical_key_of(const QKeyEvent& key) {
  // Qt names the keypad's middle key without Num Lock and a keyboard's Clear key alike.
  if (key.key() == Qt::Key_Clear && key.modifiers().testFlag(Qt::KeypadModifier))
    return runtime::NamedKey::Begin;
  if (const std::optional<runtime::NamedKey> named = named_key_of(key.key())) return *named;
  // With Ctrl held the text is a control character; the key is still the one on its cap, which
  // is what shortcuts name.
  const QString text = key.text();
  const bool control_text = text.size() == 1 && (text[0].unicode() < 0x20 || text[0].unicode() == 0x7F);
  // Within this range Qt's key codes equal the ASCII characters. Ctrl+C has the text 0x03 and the
  // key 0x43, so the result is "c", or "C" with Shift, as Qt's letter codes are the capitals.
  if (control_text && key.key() > 0x20 && key.key() < 0x7F) {
    const QChar cap(key.key());
    return QString(key.modifiers().testFlag(Qt::ShiftModifier) ? cap : cap.toLower()).toStdString();
  }
  if (!text.isEmpty()) return text.toStdString();
  // Reached by keys with neither a table entry nor text, such as Shift by itself.
  return runtime::UnidentifiedKey{};
}

// The key's position, from the X keycode (evdev numbering) rather than what the layout maps it to.
runtime::PhysicalKey physical_key_of(const QKeyEvent& key) {
  // X keycodes are evdev codes plus 8, and evdev numbers Escape 1.
  constexpr quint32 kEscapeKeycode = 9;
  return key.nativeScanCode() == kEscapeKeycode ? runtime::PhysicalKey::Escape : runtime::PhysicalKey::Other;
}

// The digit 1 of the keypad and that of the top row share the logical key "1"; the location is
// what tells them apart.
runtime::KeyLocation location_of(const QKeyEvent& key) {
  return key.modifiers().testFlag(Qt::KeypadModifier) ? runtime::KeyLocation::Numpad
                                                      : runtime::KeyLocation::Standard;
}

std::uint16_t button_code(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return runtime::kLeftButton;
    case Qt::RightButton:
      return runtime::kRightButton;
    case Qt::MiddleButton:
      return runtime::kMiddleButton;
    default:
      // Further buttons keep Qt's flag value, so the back button goes out as 8.
      return static_cast<std::uint16_t>(button);
  }
}

}  // namespace

runtime::Modifiers key_modifiers(Qt::KeyboardModifiers modifiers) { return modifiers_of(modifiers); }

std::uint16_t mouse_button_code(Qt::MouseButton button) { return button_code(button); }

// Judges by the key itself, not by the modifiers held: Shift pressed while Ctrl is down still
// counts.
bool is_lone_modifier(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

runtime::KeyPressed key_pressed_event(const QKeyEvent& key) {
  std::optional<std::string> text;
  // Without text the field stays unset instead of holding an empty string. It is the raw text:
  // Ctrl+C has the logical key "c" but the text 0x03.
  if (!key.text().isEmpty()) text = key.text().toStdString();
  return runtime::KeyPressed{logical_key_of(key), physical_key_of(key), location_of(key),
                             modifiers_of(key.modifiers()), text};
}

runtime::KeyReleased key_released_event(const QKeyEvent& key) {
  return runtime::KeyReleased{logical_key_of(key), physical_key_of(key), location_of(key),
                              modifiers_of(key.modifiers())};
}

int utf16_position(const QString& text, std::size_t byte) {
  const QByteArray utf8 = text.toUtf8();
  // Compared as std::size_t before narrowing, so that a huge offset cannot turn negative, and
  // first() needs a length within the array.
  const auto clamped =
      static_cast<qsizetype>(std::min<std::size_t>(byte, static_cast<std::size_t>(utf8.size())));
  return static_cast<int>(QString::fromUtf8(utf8.first(clamped)).size());
}

std::vector<runtime::RuntimeEvent> window_state_events(Qt::WindowStates before, Qt::WindowStates now) {
  std::vector<runtime::RuntimeEvent> result;
  // The order here is the order of the events: going from maximised to fullscreen first reports
  // Maximized off, then Fullscreen on.
  for (const auto& [state, flag] : {std::pair{Qt::WindowMinimized, runtime::WindowStateFlag::Minimized},
                                    std::pair{Qt::WindowMaximized, runtime::WindowStateFlag::Maximized},
                                    std::pair{Qt::WindowFullScreen, runtime::WindowStateFlag::Fullscreen}}) {
    if (before.testFlag(state) != now.testFlag(state))
      result.push_back(runtime::WindowStateChangedEvent{flag, now.testFlag(state)});
  }
  return result;
}

std::vector<runtime::RuntimeEvent> touch_events(const QTouchEvent& event) {
  std::vector<runtime::RuntimeEvent> result;
  const bool cancelled = event.type() == QEvent::TouchCancel;
  for (const QEventPoint& point : event.points()) {
    // On a cancel the points' own states are ignored, so that even a finger that was resting is
    // reported as lost.
    const std::optional<runtime::TouchPhase> phase =
        cancelled ? runtime::TouchPhase::Lost : phase_of(point.state());
    if (!phase) continue;
    const QPointF position = point.scenePosition();  // window coordinates: the filter watches the window
    result.push_back(
        runtime::TouchEvent{static_cast<std::uint64_t>(point.id()),
                            *phase,
                            {static_cast<float>(position.x()), static_cast<float>(position.y())}});
  }
  return result;
}

// For "€5" position 1 gives 3 bytes, -4 gives 0 and 10 gives the full 4.
std::size_t utf8_offset(const QString& text, int position) {
  const int clamped = std::clamp(position, 0, static_cast<int>(text.size()));
  return static_cast<std::size_t>(text.first(clamped).toUtf8().size());
}

// One event may both commit and go on composing, so the commit is handled first. With a
// composition open, a commit of "ka" and a new preedit "n" give an empty preedit, the commit "ka"
// and the preedit "n", with no close or reopening between.
std::vector<runtime::RuntimeEvent> ImeComposition::on_input_method(const QInputMethodEvent& event) {
  std::vector<runtime::RuntimeEvent> result;
  const QString& preedit = event.preeditString();
  const QString& commit = event.commitString();
  if (!commit.isEmpty()) {
    // Clears the shown preedit before its final text arrives, or both would stand in the field at
    // once.
    if (composing_) result.push_back(runtime::ImePreedit{"", std::nullopt});
    result.push_back(runtime::ImeCommit{commit.toStdString()});
  }
  if (!preedit.isEmpty()) {
    if (!composing_) result.push_back(runtime::ImeOpened{});
    composing_ = true;
    result.push_back(runtime::ImePreedit{preedit.toStdString(), preedit_cursor(event)});
  } else if (composing_) {
    // When there was a commit, the preedit has already been cleared above; a second empty one
    // would be redundant.
    if (commit.isEmpty()) result.push_back(runtime::ImePreedit{"", std::nullopt});
    result.push_back(runtime::ImeClosed{});
    composing_ = false;
  }
  return result;
}

// Resetting the flag makes this safe to repeat: a second call, or a late empty event from the
// input method, does not send another ImeClosed.
std::vector<runtime::RuntimeEvent> ImeComposition::on_focus_lost() {
  if (!composing_) return {};
  composing_ = false;
  return {runtime::ImePreedit{"", std::nullopt}, runtime::ImeClosed{}};
}

std::optional<runtime::WindowRescaledEvent> rescale_event(std::optional<float> reported, double current) {
  // Narrowed before comparing because the reported scale is a float: 1.1 as a double never equals
  // 1.1 as a float, and the same scale would be reported again and again.
  const auto scale = static_cast<float>(current);
  // Written as a negation so that NaN is turned away along with zero and negative scales.
  if (!(scale > 0) || (reported && *reported == scale)) return std::nullopt;
  return runtime::WindowRescaledEvent{scale};
}

}  // namespace velbrin::app_qt
