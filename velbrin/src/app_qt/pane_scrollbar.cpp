#include "app_qt/pane_scrollbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <mutex>

#include "pane_state/pane_frame.h"

namespace velbrin::app_qt {
namespace {

constexpr float kThumbInset = 3;  // the thumb is 6 wide in the middle of the 12-wide bar
constexpr float kThumbRadius = 3;

QColor thumb_colour(const theme::ThemeColor& colour, bool held) {
  return QColor::fromRgbF(colour.r, colour.g, colour.b, held ? 0.75f : 0.45f);
}

// The thumb as a backdrop over it and over the pane shows it: the pane beneath is dimmed by the
// backdrop already, so the thumb keeps its own opacity and takes the backdrop into its colour.
QColor dimmed(QColor thumb, const QColor& backdrop) {
  const float a = backdrop.alphaF();
  thumb.setRgbF(thumb.redF() * (1 - a) + backdrop.redF() * a,
                thumb.greenF() * (1 - a) + backdrop.greenF() * a,
                thumb.blueF() * (1 - a) + backdrop.blueF() * a, thumb.alphaF());
  return thumb;
}

}  // namespace

PaneScrollbar::PaneScrollbar(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  paced_check_.setSingleShot(true);
  paced_check_.setTimerType(Qt::PreciseTimer);
  connect(&paced_check_, &QTimer::timeout, this, [this] { check(); });
}

std::optional<PaneScrollSource> PaneScrollbar::source() const {
  if (!sources_ || !*sources_) return std::nullopt;
  return (*sources_)(pane_);
}

std::optional<pane_state::MeasuredScrollbar> PaneScrollbar::metrics() const { return metrics_of(source()); }

std::optional<pane_state::MeasuredScrollbar> PaneScrollbar::metrics_of(
    const std::optional<PaneScrollSource>& pane) {
  if (!pane || !pane->view || !pane->screen) return std::nullopt;
  return pane_state::measured_scrollbar(*pane->screen, *pane->view);
}

std::optional<PaneScrollbar::Thumb> PaneScrollbar::thumb_of(
    const pane_state::ScrollbarMetrics& metrics) const {
  if (metrics.history_lines == 0) return std::nullopt;
  const pane_state::ScrollbarThumb thumb =
      pane_state::scrollbar_thumb(metrics, static_cast<float>(height()), 1);
  return Thumb{thumb.offset, thumb.length};
}

PaneScrollbar::Look PaneScrollbar::look() const {
  // One lookup of the pane a look.
  const std::optional<PaneScrollSource> pane = source();
  const std::optional<pane_state::MeasuredScrollbar> measured = metrics_of(pane);
  const std::optional<Thumb> shown = measured ? thumb_of(measured->metrics) : std::nullopt;
  if (!shown) return {};
  return {shown, thumb_colour(pane->thumb, drag_.has_value()).rgba()};
}

void PaneScrollbar::refresh() {
  if (paced_check_.isActive()) return;
  const DrawPacing::Clock::duration wait = pacing_.wait_in(*this);
  if (wait > DrawPacing::Clock::duration::zero()) {
    paced_check_.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
    return;
  }
  check();
}

void PaneScrollbar::check() {
  // Only a look that asks for a paint holds the next one back: a key's echo right after the key's
  // own look, neither moving the thumb, wakes the window for no paced look a frame later.
  if (look() == painted_) return;
  pacing_.drew(DrawPacing::Clock::now());
  update();
}

void PaneScrollbar::set_backdrops(std::vector<QColor> backdrops) {
  if (backdrops == backdrops_) return;
  backdrops_ = std::move(backdrops);
  setAttribute(Qt::WA_TransparentForMouseEvents, !backdrops_.empty());
  update();
}

void PaneScrollbar::paintEvent(QPaintEvent*) {
  painted_ = look();
  if (!painted_->thumb) return;
  QColor colour = QColor::fromRgba(painted_->colour);
  for (const QColor& backdrop : backdrops_) colour = dimmed(colour, backdrop);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(
      QRectF(kThumbInset, painted_->thumb->top, width() - 2 * kThumbInset, painted_->thumb->length),
      kThumbRadius, kThumbRadius);
}

void PaneScrollbar::scroll_to(std::uint32_t offset, std::uint64_t pushed_lines) {
  const std::optional<PaneScrollSource> pane = source();
  if (!pane || !pane->view) return;
  {
    std::lock_guard lock(pane->view->lock);
    if (!pane_state::scroll_view_to(*pane->view, offset, pushed_lines)) return;
  }
  update();
  if (on_scrolled_) on_scrolled_(pane_);
}

void PaneScrollbar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<pane_state::MeasuredScrollbar> now = metrics();
  const std::optional<Thumb> shown = now ? thumb_of(now->metrics) : std::nullopt;
  if (!shown) return;
  const auto y = static_cast<float>(event->position().y());
  const auto track = static_cast<float>(height());
  // A press on the thumb holds it where it was taken; on the track the thumb centres there.
  std::uint32_t offset = now->metrics.offset;
  const std::uint32_t history = now->metrics.history_lines;
  if (y < shown->top || y >= shown->top + shown->length) {
    offset = ui_text::scroll_offset_at_pointer(y, shown->length, track, history);
    scroll_to(offset, now->pushed_lines);
  }
  drag_ = HeldThumb{ui_text::ScrollDrag{y, offset, history, track, shown->length}, now->pushed_lines};
  update();
  event->accept();
}

void PaneScrollbar::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) return;
  // The drag's offsets are measured against the history as it was when the thumb was taken.
  scroll_to(ui_text::scroll_offset_after_drag(drag_->drag, static_cast<float>(event->position().y())),
            drag_->pushed_lines);
  event->accept();
}

void PaneScrollbar::mouseReleaseEvent(QMouseEvent* event) {
  if (!drag_) return;
  drag_.reset();
  update();
  event->accept();
}

}  // namespace velbrin::app_qt
