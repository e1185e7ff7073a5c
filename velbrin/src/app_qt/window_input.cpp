#include "app_qt/window_input.h"

#include <QInputMethodEvent>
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

}  // namespace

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
