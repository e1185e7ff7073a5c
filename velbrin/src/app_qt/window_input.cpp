#include "app_qt/window_input.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTouchEvent>
#include <algorithm>

namespace velbrin::app_qt {
namespace {

std::optional<app::TouchPhase> phase_of(QEventPoint::State state) {
  switch (state) {
    case QEventPoint::Pressed:
      return app::TouchPhase::Pressed;
    case QEventPoint::Updated:
      return app::TouchPhase::Moved;
    case QEventPoint::Released:
      return app::TouchPhase::Lifted;
    default:
      return std::nullopt;
  }
}

// The preedit's cursor as a byte range, when the event shows one.
std::optional<std::pair<std::size_t, std::size_t>> preedit_cursor(const QInputMethodEvent& event) {
  const QString& preedit = event.preeditString();
  for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
    if (attribute.type != QInputMethodEvent::Cursor || attribute.length == 0) continue;
    const std::size_t at = utf8_offset(preedit, attribute.start);
    return std::pair{at, at};
  }
  return std::nullopt;
}

app::Modifiers modifiers_of(Qt::KeyboardModifiers modifiers) {
  app::Modifiers result = 0;
  if (modifiers & Qt::ShiftModifier) result |= app::kShift;
  if (modifiers & Qt::ControlModifier) result |= app::kCtrl;
  if (modifiers & Qt::AltModifier) result |= app::kAlt;
  if (modifiers & Qt::MetaModifier) result |= app::kLogo;
  return result;
}

app::LogicalKey logical_key_of(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Escape:
      return app::NamedKey::Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return app::NamedKey::Enter;
    case Qt::Key_Tab:
      return app::NamedKey::Tab;
    case Qt::Key_Backspace:
      return app::NamedKey::Backspace;
    case Qt::Key_Delete:
      return app::NamedKey::Delete;
    case Qt::Key_Home:
      return app::NamedKey::Home;
    case Qt::Key_End:
      return app::NamedKey::End;
    case Qt::Key_PageUp:
      return app::NamedKey::PageUp;
    case Qt::Key_PageDown:
      return app::NamedKey::PageDown;
    case Qt::Key_Up:
      return app::NamedKey::ArrowUp;
    case Qt::Key_Down:
      return app::NamedKey::ArrowDown;
    case Qt::Key_Left:
      return app::NamedKey::ArrowLeft;
    case Qt::Key_Right:
      return app::NamedKey::ArrowRight;
    default:
      break;
  }
  // With Ctrl held the system's text is a control character ("\x14" for Ctrl+T); the key itself
  // is still the character on it, which is what shortcuts name.
  const bool control_text =
      key.text().size() == 1 && (key.text()[0].unicode() < 0x20 || key.text()[0].unicode() == 0x7f);
  if (control_text && key.key() >= Qt::Key_Space && key.key() <= Qt::Key_AsciiTilde) {
    char c = static_cast<char>(key.key());
    if (c >= 'A' && c <= 'Z' && !key.modifiers().testFlag(Qt::ShiftModifier))
      c = static_cast<char>(c - 'A' + 'a');
    return std::string(1, c);
  }
  if (!key.text().isEmpty()) return key.text().toStdString();
  return app::UnidentifiedKey{};
}

std::uint16_t button_code(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return app::kLeftButton;
    case Qt::RightButton:
      return app::kRightButton;
    case Qt::MiddleButton:
      return app::kMiddleButton;
    default:
      return static_cast<std::uint16_t>(button);
  }
}

}  // namespace

app::Modifiers key_modifiers(Qt::KeyboardModifiers modifiers) { return modifiers_of(modifiers); }

std::uint16_t mouse_button_code(Qt::MouseButton button) { return button_code(button); }

app::KeyPressed key_pressed_event(const QKeyEvent& key) {
  std::optional<std::string> text;
  if (!key.text().isEmpty()) text = key.text().toStdString();
  return app::KeyPressed{logical_key_of(key),
                         key.key() == Qt::Key_Escape ? app::PhysicalKey::Escape : app::PhysicalKey::Other,
                         app::KeyLocation::Standard, modifiers_of(key.modifiers()), text};
}

app::KeyReleased key_released_event(const QKeyEvent& key) {
  return app::KeyReleased{logical_key_of(key), app::PhysicalKey::Other, app::KeyLocation::Standard,
                          modifiers_of(key.modifiers())};
}

int utf16_position(const QString& text, std::size_t byte) {
  const QByteArray utf8 = text.toUtf8();
  const auto clamped =
      static_cast<qsizetype>(std::min<std::size_t>(byte, static_cast<std::size_t>(utf8.size())));
  return static_cast<int>(QString::fromUtf8(utf8.first(clamped)).size());
}

std::vector<app::RuntimeEvent> touch_events(const QTouchEvent& event) {
  std::vector<app::RuntimeEvent> result;
  const bool cancelled = event.type() == QEvent::TouchCancel;
  for (const QEventPoint& point : event.points()) {
    const std::optional<app::TouchPhase> phase = cancelled ? app::TouchPhase::Lost : phase_of(point.state());
    if (!phase) continue;
    const QPointF position = point.scenePosition();  // window coordinates: the filter watches the window
    result.push_back(app::TouchEvent{static_cast<std::uint64_t>(point.id()),
                                     *phase,
                                     {static_cast<float>(position.x()), static_cast<float>(position.y())}});
  }
  return result;
}

std::size_t utf8_offset(const QString& text, int position) {
  const int clamped = std::clamp(position, 0, static_cast<int>(text.size()));
  return static_cast<std::size_t>(text.first(clamped).toUtf8().size());
}

std::vector<app::RuntimeEvent> ImeComposition::on_input_method(const QInputMethodEvent& event) {
  std::vector<app::RuntimeEvent> result;
  const QString& preedit = event.preeditString();
  const QString& commit = event.commitString();
  if (!commit.isEmpty()) {
    if (composing_) result.push_back(app::ImePreedit{"", std::nullopt});
    result.push_back(app::ImeCommit{commit.toStdString()});
  }
  if (!preedit.isEmpty()) {
    if (!composing_) result.push_back(app::ImeOpened{});
    composing_ = true;
    result.push_back(app::ImePreedit{preedit.toStdString(), preedit_cursor(event)});
  } else if (composing_) {
    if (commit.isEmpty()) result.push_back(app::ImePreedit{"", std::nullopt});
    result.push_back(app::ImeClosed{});
    composing_ = false;
  }
  return result;
}

std::vector<app::RuntimeEvent> ImeComposition::on_focus_lost() {
  if (!composing_) return {};
  composing_ = false;
  return {app::ImePreedit{"", std::nullopt}, app::ImeClosed{}};
}

std::optional<app::WindowRescaledEvent> rescale_event(std::optional<float> reported, double current) {
  const auto scale = static_cast<float>(current);
  if (!(scale > 0) || (reported && *reported == scale)) return std::nullopt;
  return app::WindowRescaledEvent{scale};
}

}  // namespace velbrin::app_qt
