#include "app_qt/pane_surface.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "app_qt/present_tally.h"
#include "app_qt/window_input.h"
#include "app_qt/x_server_sync.h"
#include "pane_pointer/wheel_report.h"
#include "pane_state/pane_grid.h"

namespace velbrin::app_qt {
namespace {

QColor background_of(const gpu::TerminalPrimitive& frame) {
  return QColor::fromRgbF(frame.background[0], frame.background[1], frame.background[2]);
}

bool no_pane_draws_in(const WindowGl& gl) {
  const auto* window = qobject_cast<const QWidget*>(gl.parent());
  if (!window) return true;
  // The surface declares no meta-object of its own: a cast through Qt's would take any widget.
  const QList<QWidget*> children = window->findChildren<QWidget*>();
  return std::none_of(children.begin(), children.end(), [&](const QWidget* child) {
    const auto* pane = dynamic_cast<const PaneSurface*>(child);
    return pane && pane->draws_in(gl);
  });
}

}  // namespace

PaneSurface::PaneSurface(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted from the picture: nothing of the window needs drawing beneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::ClickFocus);
  // Motion without a button: the pointer's shape over links, and programs that track every move.
  setMouseTracking(true);
  blink_timer_.setInterval(pane_state::kCursorBlinkInterval);
  connect(&blink_timer_, &QTimer::timeout, this, [this] { blink_tick(); });
  paced_draw_.setSingleShot(true);
  paced_draw_.setTimerType(Qt::PreciseTimer);
  connect(&paced_draw_, &QTimer::timeout, this, [this] { draw_as_asked(); });
}

PaneSurface::~PaneSurface() {
  disconnect(context_ending_);
  release_gl();
}

bool PaneSurface::make_current() {
  WindowGl& gl = WindowGl::of(*this);
  if (gl_ != &gl) {
    // Moved to another window: what the painter made lives in the old window's context.
    release_gl();
    gl_ = &gl;
    context_ending_ = connect(
        &gl.context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { release_gl(); },
        Qt::DirectConnection);
  }
  return gl.make_current();
}

void PaneSurface::release_gl() {
  buffer_drawn_ = false;
  release_gl_keeping_picture();
}

// The renderer's GL objects live in the window's context. Deleted while another context is
// current, their names would take that context's own objects, and its panes would show black.
void PaneSurface::release_gl_keeping_picture() {
  disconnect(context_ending_);
  const QPointer<WindowGl> gl = std::exchange(gl_, nullptr);
  const std::optional<std::uint64_t> kept = std::exchange(kept_widget_, std::nullopt);
  toggle_.forget();
  if (!gl || (!kept && !picture_.holds_gl_objects())) return;
  gl->make_current();
  if (kept) gl->painter().forget(*kept);
  picture_.release_gl();
  gl->done_current();
}

void PaneSurface::let_go_of_kept_picture() {
  toggle_.forget();
  if (buffer_drawn_ && gl_) {
    const QPointer<WindowGl> gl = gl_;
    // The image beneath stays what the widget paints; the next portable draw draws it whole.
    release_gl_keeping_picture();
    if (gl) gl->go_when_unused([gl] { return gl && no_pane_draws_in(*gl); });
    return;
  }
  const std::optional<std::uint64_t> kept = std::exchange(kept_widget_, std::nullopt);
  if (!kept || !gl_ || !gl_->make_current()) return;
  gl_->painter().forget(*kept);
  gl_->done_current();
}

void PaneSurface::let_go_of_picture() {
  const QPointer<WindowGl> gl = gl_;
  release_gl();
  // The surface above keeps the pane's picture: a paint beneath it draws one again from the cells.
  picture_.release_image();
  shown_.reset();
  shown_inputs_.reset();
  if (gl) gl->go_when_unused([gl] { return gl && no_pane_draws_in(*gl); });
}

bool PaneSurface::event(QEvent* event) {
  // A pane moved to another window gives back its objects before the old window may go.
  if (event->type() == QEvent::ParentChange && gl_ && gl_->parent() != window()) release_gl();
  return QWidget::event(event);
}

void PaneSurface::blink_tick() {
  const std::optional<PaneFrameSource> pane = source();
  if (!pane || !pane->screen || !pane->focused) return;
  vt::CursorStyle style{};
  std::uint64_t stamp = 0;
  {
    std::lock_guard lock(pane->screen->mutex);
    style = pane->screen->screen.cursor_style;
    stamp = pane->screen->screen.change_counter;
  }
  if (blink_.tick(style, stamp)) show_next(Cause::Blink);
}

void PaneSurface::time_blinks(const PaneFrameSource* pane) {
  bool blinks = false;
  if (drawn_ && isVisible() && pane && pane->screen && pane->focused) {
    std::lock_guard lock(pane->screen->mutex);
    blinks = pane->screen->screen.cursor_blinks();
  }
  if (blinks == blink_timer_.isActive()) return;
  if (blinks) {
    blink_timer_.start();
  } else {
    blink_timer_.stop();
    // Blinking again later, the cursor starts lit.
    blink_ = {};
  }
}

void PaneSurface::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  straight_.moved();
}

void PaneSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A frame built for the old size would be fitted to it; the widget is painted whole next.
  drop_pending();
  buffer_drawn_ = false;
  if (reports_held_) {
    report_owed_ = true;
    return;
  }
  report_size();
}

void PaneSurface::report_size() {
  // Physical pixels: the cell grid is sized from them.
  const std::array<float, 2> size = physical_size();
  reported_ = size;
  report_owed_ = false;
  if (report_) report_(element::PaneResized{{size[0], size[1]}});
}

void PaneSurface::place(const QRect& geometry, int grid_width) {
  // A new size is reported by the resize it brings, with the new grid width already in place.
  const bool resized = geometry.size() != size();
  grid_width_ = grid_width;
  if (geometry != this->geometry()) setGeometry(geometry);
  if (resized || reports_held_) return;
  // Before its first report a pane tells its size only when a resize was held back.
  const bool owed = std::exchange(report_owed_, false);
  if (reported_ ? *reported_ == physical_size() : !owed) return;
  drop_pending();
  report_size();
  refresh();
}

void PaneSurface::ask_for_draw() {
  if (std::exchange(draw_asked_, true)) return;
  const DrawPacing::Clock::duration wait = pacing_.wait_in(*this);
  draw_paced_ = wait > DrawPacing::Clock::duration::zero();
  if (draw_paced_) {
    paced_draw_.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
    return;
  }
  QMetaObject::invokeMethod(
      this, [this] { draw_as_asked(); }, Qt::QueuedConnection);
}

void PaneSurface::draw_as_asked() {
  // Hidden or in a window nobody sees, the pane draws at the refresh that comes when it is seen
  // again.
  if (!std::exchange(draw_asked_, false)) return;
  if (!isVisible() || !drawn_) return;
  const QColor beside = background_;
  const QRect changed = draw();
  if (put_straight(changed, beside)) return;
  update(changed);
  draw_paint_pending_ = true;
}

bool PaneSurface::put_straight(const QRect& changed, const QColor& beside) {
  // The paint would draw the picture alone there: nothing washed over it, the strip beside the grid
  // as it was, no hand-over to or from the native surface waiting for it.
  if (!shown_ || picture_.image().isNull() || background_ != beside || !washes_.empty() ||
      native_.engaged() || native_.awaits_portable_frame() ||
      !QRect(0, 0, grid_width(), height()).contains(changed))
    return false;
  if (!straight_.put(*this, picture_.image(), changed)) return false;
  count_window_present(*this);
  return true;
}

QRect PaneSurface::draw() {
  draw_asked_ = false;
  last_draw_paced_ = std::exchange(draw_paced_, false);
  pacing_.drew(DrawPacing::Clock::now());
  std::optional<gpu::TerminalPrimitive> frame = std::exchange(pending_, std::nullopt);
  std::optional<PaneFrameInputs> inputs = std::exchange(pending_inputs_, std::nullopt);
  const bool blink = std::exchange(pending_blink_, false) && frame;
  // Another pane may have grown the shared glyph atlas since: the renderer would drop the frame.
  // A frame built here is the first since the screen changed (the refresh that built one before
  // dropped it): the blinks are timed as it is now.
  const bool build = !frame || !atlas_is_current(*frame);
  std::optional<PaneFrameSource> drawn = build ? source_timing_blinks() : source();
  as_drawn(drawn);
  answer_from_renderers(drawn);
  if (build) frame = current_frame(drawn, inputs);
  // The native surface over the pane shows it; the widget beneath keeps its last picture, but for
  // the strip beside the grid, which shows under the scroll bar and is painted afresh. A resize
  // leaves the widget no picture while the surface hides to take the new size, so the pane is
  // drawn beneath it all the same.
  const bool shown_natively = offer_native(drawn, frame ? &*frame : nullptr, inputs, blink);
  if (shown_natively && buffer_drawn_) {
    background_ = background_of(*frame);
    return beside_grid().toAlignedRect();
  }
  if (!shown_natively) native_.portable_prepared();
  QRect changed;
  if (frame && draw_frame(*frame, blink, changed)) {
    background_ = background_of(*frame);
    shown_ = std::move(frame);
    shown_inputs_ = std::move(inputs);
  } else {
    // Nothing to draw with (no session, no font): a plain background.
    shown_.reset();
    shown_inputs_.reset();
    changed = rect();
  }
  // After the draw: one in a context made anew (the window's went while the surface showed the
  // pane) starts by giving back what the pane held, which leaves the picture undrawn.
  buffer_drawn_ = true;
  // Drawn beneath the native surface (which hid to take a new size), the picture is only what
  // shows until the surface is back: nothing of it is kept for the next portable draw.
  if (shown_natively) let_go_of_kept_picture();
  place_claimed_surface(drawn);
  // The hand-over waits for a picture on screen, changed or not.
  if (native_.awaits_portable_frame()) changed = rect();
  return changed;
}

bool PaneSurface::draw_frame(const gpu::TerminalPrimitive& frame, bool blink, QRect& changed) {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
  // A picture of another size holds nothing to draw over.
  const bool over_last = picture_.size() == pixels;
  if (over_last && shown_) {
    if (const std::optional<QRect> area = toggle_.show(picture_.rows(), frame)) {
      changed = widget_area(*area);
      return true;
    }
  }
  const auto width = static_cast<std::uint32_t>(pixels.width());
  const auto height = static_cast<std::uint32_t>(pixels.height());
  // A key's few cells over the picture kept are painted in memory: the context is made current
  // only when GL is to draw after all.
  bool current = false;
  std::optional<PanePainter::Repainted> prepared;
  if (over_last && shown_ && gl_ && gl_->parent() == window() && kept_widget_ == frame.widget_id)
    prepared = gl_->painter().prepare_in_memory(frame, width, height);
  if (!prepared) {
    if (!make_current()) return false;
    current = true;
    if (!over_last && !picture_.resize(pixels)) {
      gl_->done_current();
      return false;
    }
    // A surface given another pane leaves nothing of the last one in the window's renderer.
    if (kept_widget_ && *kept_widget_ != frame.widget_id) gl_->painter().forget(*kept_widget_);
    kept_widget_ = frame.widget_id;
    prepared = gl_->painter().prepare(frame, width, height, over_last);
  }
  PanePainter& painter = gl_->painter();
  const PanePainter::Repainted& drawn = *prepared;
  if (drawn.drawn) {
    gpu::ChangedRows rows = drawn.rows.value_or(gpu::ChangedRows{0, height});
    // Only the columns the frame changed are painted where the image shows the last frame drawn.
    std::optional<gpu::ChangedColumns> frame_columns = drawn.columns;
    if (!over_last || !shown_ || !toggle_.shows_last_drawn()) frame_columns.reset();
    if (over_last && shown_) rows = toggle_.rows_to_read(rows);
    // Only a blink's two pictures come back: keeping those of other draws would copy rows for nothing.
    const bool keep = blink && over_last && shown_ && rows.first < rows.end;
    if (keep) {
      toggle_.before_read(picture_.rows(), *shown_, rows);
    } else {
      toggle_.forget();
    }
    const PaintRows paint = [&](const gpu::CpuRows& band) { return painter.paint_rows(frame, band); };
    std::optional<PanePicture::Columns> columns =
        picture_.paint_in_place(rows.first, rows.end, paint, frame_columns);
    if (!columns) {
      if (!current && !make_current()) {
        // Prepared but not drawn: the next draw makes the picture again, whole.
        picture_.release_image();
        return false;
      }
      current = true;
      // Without the columns: the paint in place was declined above and is not tried again.
      columns = picture_.draw(
          rows.first, rows.end,
          [&](const gpu::RenderTarget& band, gpu::ChangedRows band_rows) {
            painter.draw_rows(frame, band, band_rows);
          },
          paint);
    }
    // A blink's read changes the image in the cursor's cell alone.
    const std::optional<QRect> kept = keep ? toggle_.after_read(picture_.rows(), frame) : std::nullopt;
    if (kept) {
      changed = widget_area(*kept);
    } else {
      // A widget that showed a plain background shows none of the image yet.
      changed = over_last && shown_ ? widget_area(rows, *columns) : rect();
    }
  }
  if (current) gl_->done_current();
  return drawn.drawn;
}

QRect PaneSurface::widget_rows(std::uint32_t first, std::uint32_t end) const {
  if (first >= end) return {};
  const qreal ratio = devicePixelRatioF();
  const int top = static_cast<int>(std::floor(first / ratio));
  const int bottom = static_cast<int>(std::ceil(end / ratio));
  return QRect(0, top, width(), bottom - top);
}

QRect PaneSurface::widget_area(const QRect& pixels) const {
  if (pixels.isEmpty()) return {};
  const qreal ratio = devicePixelRatioF();
  const int left = static_cast<int>(std::floor(pixels.left() / ratio));
  const int top = static_cast<int>(std::floor(pixels.top() / ratio));
  const int right = static_cast<int>(std::ceil((pixels.right() + 1) / ratio));
  const int bottom = static_cast<int>(std::ceil((pixels.bottom() + 1) / ratio));
  return QRect(left, top, right - left, bottom - top);
}

QRect PaneSurface::widget_area(gpu::ChangedRows rows, PanePicture::Columns columns) const {
  const QRect band = widget_rows(rows.first, rows.end);
  if (band.isEmpty() || columns.first >= columns.end) return {};
  const qreal ratio = devicePixelRatioF();
  const int left = static_cast<int>(std::floor(columns.first / ratio));
  const int right = static_cast<int>(std::ceil(columns.end / ratio));
  return QRect(left, band.y(), right - left, band.height());
}

QRectF PaneSurface::beside_grid() const {
  const qreal left = physical_size()[0] / devicePixelRatioF();
  return QRectF(left, 0, std::max<qreal>(0, width() - left), height());
}

void PaneSurface::paintEvent(QPaintEvent* event) {
  // A resize asks for the whole widget at once, before a queued draw would run. The paint the last
  // draw asked for, though, leaves a draw waiting for its frame to wait: while output streams it
  // would otherwise draw a second frame within the display's one.
  const bool last_draws_paint = std::exchange(draw_paint_pending_, false);
  const bool waits = last_draws_paint && paced_draw_.isActive();
  straight_.painted(*this, event->region(), QRect(0, 0, grid_width(), height()));
  if ((draw_asked_ && drawn_ && !waits) || !buffer_drawn_) {
    // The paint's region may be the scattered rest of earlier updates, whose bounding box holds
    // the whole change: what the region leaves out of it is painted next.
    const QRegion unpainted = QRegion(draw()) - event->region();
    if (!unpainted.isEmpty()) update(unpainted);
  }
  QPainter painter(this);
  if (!shown_ || picture_.image().isNull()) {
    painter.fillRect(event->rect(), Qt::black);
  } else {
    const qreal ratio = devicePixelRatioF();
    const QImage& image = picture_.image();
    for (const QRect& area : event->region()) {
      const QRectF from(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
      painter.drawImage(QRectF(area), image, from);
    }
    // Cells of a screen wider than the grid (its program not yet told of a narrower pane) would
    // otherwise stay under the scroll bar.
    painter.fillRect(beside_grid(), background_);
  }
  for (const auto& [area, color] : washes_) painter.fillRect(area, color);
  ask_for_presented();
}

void PaneSurface::ask_for_presented() {
  if (std::exchange(presented_asked_, true)) return;
  // Queued behind the paint: Qt flushes the window's backing store before the next event.
  QMetaObject::invokeMethod(
      this, [this] { presented(); }, Qt::QueuedConnection);
}

void PaneSurface::presented() {
  presented_asked_ = false;
  count_window_present(*this);
  if (!native_.awaits_portable_frame()) return;
  // The native surface hides its picture through a connection of its own once told.
  wait_for_qt_x_requests();
  native_.portable_presented();
}

bool PaneSurface::atlas_is_current(const gpu::TerminalPrimitive& frame) {
  if (!frame.raster) return false;
  std::lock_guard lock(frame.raster->mutex);
  return frame.raster->atlas.version() == frame.atlas_version;
}

int PaneSurface::grid_width() const { return std::min(grid_width_.value_or(width()), width()); }

std::array<float, 2> PaneSurface::physical_size() const {
  const qreal ratio = devicePixelRatioF();
  return {pane_state::grid_device_pixels(grid_width(), ratio),
          pane_state::grid_device_pixels(height(), ratio)};
}

std::function<void()> PaneSurface::queued_on(PaneSurface* surface, void (PaneSurface::*call)()) {
  return [surface = QPointer<PaneSurface>(surface), call] {
    QMetaObject::invokeMethod(
        qApp,
        [surface, call] {
          if (surface) (surface.data()->*call)();
        },
        Qt::QueuedConnection);
  };
}

void PaneSurface::tell_scroll_bar() {
  if (scroll_listener_) scroll_listener_(pane_);
}

void PaneSurface::as_drawn(std::optional<PaneFrameSource>& drawn) {
  if (!drawn) return;
  drawn->cursor_blinked_out = blink_.dark();
  drawn->blinked_out_at = blink_.stamp();
  drawn->fit_size = physical_size();
}

void PaneSurface::answer_from_renderers(std::optional<PaneFrameSource>& drawn) {
  if (!drawn) return;
  // The renderer may ask on the native frame worker's thread: the pane refreshes on its own.
  drawn->redraw = queued_on(this, &PaneSurface::refresh);
  drawn->scroll_bar_moved = queued_on(this, &PaneSurface::tell_scroll_bar);
}

std::optional<gpu::TerminalPrimitive> PaneSurface::current_frame(const std::optional<PaneFrameSource>& drawn,
                                                                 std::optional<PaneFrameInputs>& inputs) {
  inputs.reset();
  if (!drawn) return std::nullopt;
  return build_pane_frame(*drawn, &frame_memory_, &inputs);
}

bool PaneSurface::shows_natively_inputs_of(const std::optional<PaneFrameSource>& drawn) {
  if (!drawn || !drawn->native_frame || !native_.engaged()) return false;
  std::optional<PaneFrameInputs> now = pane_frame_inputs(*drawn);
  return now && native_.follows(*drawn, *now, native_placement());
}

bool PaneSurface::shows_inputs_of(const std::optional<PaneFrameSource>& drawn) {
  // A surface of the pane's own is placed anew.
  if (!drawn || drawn->native_frame || drawn->native_surface || native_.engaged() ||
      native_.awaits_portable_frame())
    return false;
  if (!buffer_drawn_ || !shown_ || !shown_inputs_) return false;
  std::optional<PaneFrameInputs> now = pane_frame_inputs(*drawn);
  return now && draws_as(std::move(*now), *shown_inputs_);
}

native_frame::NativeFramePlacement PaneSurface::native_placement() const {
  const auto ratio = static_cast<float>(devicePixelRatioF());
  const QPoint origin = mapTo(window(), QPoint(0, 0));
  const native_frame::FrameRect bounds{static_cast<float>(origin.x()), static_cast<float>(origin.y()),
                                       static_cast<float>(width()), static_cast<float>(height())};
  std::optional<native_frame::FrameRect> shown;
  if (isVisible() && native_area_) {
    // The surface shows the grid's area: what lies right of it is under the scroll bar.
    const QRect area = native_area_->intersected(QRect(0, 0, grid_width(), height()));
    shown = native_frame::FrameRect{static_cast<float>(origin.x() + area.x()),
                                    static_cast<float>(origin.y() + area.y()),
                                    static_cast<float>(area.width()), static_cast<float>(area.height())};
    if (shown->width <= 0 || shown->height <= 0) shown.reset();
  }
  const QSize client = window()->size();
  return {shown,
          bounds,
          ratio,
          {static_cast<std::uint32_t>(qRound(client.width() * ratio)),
           static_cast<std::uint32_t>(qRound(client.height() * ratio))}};
}

bool PaneSurface::offer_native(const std::optional<PaneFrameSource>& drawn,
                               const gpu::TerminalPrimitive* frame, std::optional<PaneFrameInputs> inputs,
                               bool blink) {
  if (!drawn || !frame) {
    native_.withdraw();
    return false;
  }
  return native_.offer(*drawn, *frame, native_placement(), blink, std::move(inputs));
}

void PaneSurface::place_claimed_surface(const std::optional<PaneFrameSource>& pane) {
  const std::shared_ptr<native_pane::NativeTerminalSurface> surface = pane ? pane->native_surface : nullptr;
  if (!surface) {
    claim_.drawn(nullptr, 0, std::nullopt, {});
    return;
  }
  const native_frame::NativeFramePlacement placement = native_placement();
  std::optional<native_frame::PixelRect> area;
  if (const auto& rect = placement.visible_rect)
    area = native_frame::scale_rect_to_pixels(rect->x, rect->y, rect->width, rect->height, placement.scale);
  claim_.drawn(surface, pane->widget_id, area, placement.surface_size);
}

void PaneSurface::set_drawn(bool drawn) {
  if (drawn == drawn_) return;
  drawn_ = drawn;
  if (!drawn_) {
    time_blinks(nullptr);
    native_.pause();
    return;
  }
  refresh();
}

void PaneSurface::show_next(Cause cause) {
  if (!drawn_) return;
  // Hidden (covered whole by the layers above it), the pane builds no frame nobody would see: the
  // show builds one of the screen as it then is.
  if (!isVisible()) {
    drop_pending();
    return;
  }
  // A draw is on its way and builds the frame (and times the blinks) as the screen is then: output
  // that streams faster than the pane draws builds no frames in between.
  if (draw_asked_) {
    drop_pending();
    return;
  }
  // Output streams faster than the display shows it (the last draw waited for its frame, and the
  // next waits too): more of it comes before that draw, so a frame built now would go unused, and
  // the draw builds its own. A pane the native surface may show is offered each frame as it comes.
  if (cause == Cause::Change && last_draw_paced_ && !native_.engaged() && !native_.awaits_portable_frame() &&
      pacing_.wait_in(*this) > DrawPacing::Clock::duration::zero()) {
    drop_pending();
    ask_for_draw();
    return;
  }
  std::optional<PaneFrameSource> drawn = cause == Cause::Change ? source_timing_blinks() : source();
  as_drawn(drawn);
  // Refreshed after every step (a key's message, another pane's output), a pane whose screen and
  // view are as they were drawn has nothing to build.
  if (shows_inputs_of(drawn)) {
    drop_pending();
    place_claimed_surface(drawn);
    return;
  }
  // The native surface follows the pane's output on its own: a refresh that would build what its
  // worker draws has the worker render the pane at once instead, as fast as an offer would, which
  // also has it at hand when a key's echo comes.
  if (shows_natively_inputs_of(drawn)) {
    drop_pending();
    let_go_of_picture();
    return;
  }
  answer_from_renderers(drawn);
  std::optional<PaneFrameInputs> inputs;
  std::optional<gpu::TerminalPrimitive> frame = current_frame(drawn, inputs);
  // Shown by the native surface, the pane costs the window no composition at all.
  if (offer_native(drawn, frame ? &*frame : nullptr, inputs, cause == Cause::Blink)) {
    drop_pending();
    let_go_of_picture();
    return;
  }
  if (frame && shown_ && same_picture(*frame, *shown_) && !native_.awaits_portable_frame()) {
    // Nothing to draw: no frame (which also costs the window a composition) is asked for. A
    // surface the pane holds may still have to move or hide, say under a menu just opened.
    drop_pending();
    place_claimed_surface(drawn);
    return;
  }
  pending_ = std::move(frame);
  pending_inputs_ = std::move(inputs);
  pending_blink_ = cause == Cause::Blink;
  ask_for_draw();
}

void PaneSurface::set_native_area(std::optional<QRect> area) {
  if (area == native_area_) return;
  native_area_ = area;
  refresh();
}

void PaneSurface::hideEvent(QHideEvent* event) {
  native_.leave();
  claim_.drop();
  QWidget::hideEvent(event);
  time_blinks(nullptr);
}

void PaneSurface::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Hidden under the layers above it, the pane left the native surface; shown again, it may go
  // back without waiting for the program to draw.
  refresh();
}

void PaneSurface::set_washes(std::vector<QPair<QRect, QColor>> washes) {
  if (washes == washes_) return;
  washes_ = std::move(washes);
  update();
}

void PaneSurface::set_takes_pointer(bool takes) {
  if (takes != testAttribute(Qt::WA_TransparentForMouseEvents)) return;
  setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
  // No leave comes for a pointer the pane stops taking: a link it was over is no longer hovered.
  if (!takes) pointer(pane_pointer::pointer::Left{}, std::nullopt, QApplication::keyboardModifiers());
}

void PaneSurface::inputMethodEvent(QInputMethodEvent* event) {
  // The commit is the window's to hand to whatever holds the keys, as a typed key is.
  compose(*event);
  if (report_) {
    const QString& preedit = event->preeditString();
    std::optional<std::pair<std::size_t, std::size_t>> cursor;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
      if (attribute.type == QInputMethodEvent::Cursor && attribute.length > 0) {
        const std::size_t at = utf8_offset(preedit, attribute.start);
        cursor = std::pair{at, at};
      }
    }
    report_(element::PanePreedit{preedit.toStdString(), cursor});
  }
  event->accept();
}

void PaneSurface::compose(const QInputMethodEvent& event) {
  const std::optional<PaneFrameSource> pane = source();
  if (!pane || !pane->view || !pane->screen) return;
  const auto now = std::chrono::steady_clock::now();
  const QString& preedit = event.preeditString();
  std::optional<std::size_t> caret;
  for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) caret = utf8_offset(preedit, attribute.start);
  }
  {
    pane_state::PaneViewState& view = *pane->view;
    std::lock_guard view_lock(view.lock);
    pane_state::CellPosition cursor;
    std::uint64_t stamp = 0;
    {
      std::lock_guard screen_lock(pane->screen->mutex);
      const vt::ScreenGrid& grid = pane->screen->screen.active_grid();
      cursor = {grid.row, grid.col};
      stamp = pane->screen->screen.change_counter;
    }
    // A commit ends the composition. Its text is the window's to send on, and is drawn where it
    // is sent; a composition begun with it moves past it there.
    if (!event.commitString().isEmpty()) view.preedit.reset();
    if (event.commitString().isEmpty() || !preedit.isEmpty()) {
      pane_state::update_preedit(view, preedit.toStdString(), caret,
                                 pane_state::predicted_cursor(view, cursor, stamp, now));
    }
  }
  refresh();
  // Asks for the candidate window's place again, which takes the view state's lock.
  updateMicroFocus();
}

QVariant PaneSurface::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return true;
  if (query == Qt::ImCursorRectangle) {
    if (const std::optional<QRectF> cell = composition_cell()) return *cell;
  }
  return QWidget::inputMethodQuery(query);
}

std::optional<QRectF> PaneSurface::composition_cell() const {
  const std::optional<PaneFrameSource> pane = source();
  if (!pane || !pane->view || !pane->screen || !pane->raster) return std::nullopt;
  std::optional<CellPixels> cell;
  {
    std::lock_guard lock(pane->raster->mutex);
    cell = pane_cell_pixels(*pane->raster);
  }
  if (!cell) return std::nullopt;
  // The composition's own cell, else where the cursor will be once typed text is echoed.
  pane_state::CellPosition anchor;
  pane_state::FittedGrid fitted;
  {
    pane_state::PaneViewState& view = *pane->view;
    std::lock_guard view_lock(view.lock);
    std::lock_guard screen_lock(pane->screen->mutex);
    const vt::TerminalScreen& screen = pane->screen->screen;
    const auto [width, height] = physical_size();
    fitted = pane_state::fitted_grid(pane->fit_to_pane, width, height, static_cast<float>(cell->width),
                                     static_cast<float>(cell->height), screen.cols, screen.rows);
    anchor = view.preedit
                 ? pane_state::CellPosition{view.preedit->anchor_row, view.preedit->anchor_column}
                 : pane_state::predicted_cursor(view, {screen.active_grid().row, screen.active_grid().col},
                                                screen.change_counter, std::chrono::steady_clock::now());
  }
  // Cells are drawn in physical pixels; Qt asks in logical ones.
  const float ratio = static_cast<float>(devicePixelRatioF());
  const pane_state::CellRect rect = pane_state::input_method_rect(
      anchor, fitted.cell_width / ratio, fitted.cell_height / ratio, static_cast<float>(grid_width()),
      static_cast<float>(height()), fitted.rows_hidden_above);
  return QRectF(rect.x, rect.y, rect.width, rect.height);
}

std::optional<PaneFrameSource> PaneSurface::source() const {
  if (!sources_ || !*sources_) return std::nullopt;
  return (*sources_)(pane_);
}

std::optional<pathlink::LinkContext> PaneSurface::link_context(const PaneFrameSource& pane) const {
  if (!links_ || !*links_) return std::nullopt;
  const std::function<pathlink::LinkContext()> read = link_folder_.remembered(pane.screen, (*links_)(pane_));
  return read ? std::optional(read()) : std::nullopt;
}

std::optional<PaneFrameSource> PaneSurface::source_timing_blinks() {
  std::optional<PaneFrameSource> pane = source();
  time_blinks(pane ? &*pane : nullptr);
  return pane;
}

namespace {

pane_pointer::PointerButton pointer_button(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return pane_pointer::PointerButton::Left;
    case Qt::RightButton:
      return pane_pointer::PointerButton::Right;
    case Qt::MiddleButton:
      return pane_pointer::PointerButton::Middle;
    default:
      return pane_pointer::PointerButton::Other;
  }
}

}  // namespace

void PaneSurface::pointer(const pane_pointer::PointerAction& action, std::optional<QPointF> at,
                          Qt::KeyboardModifiers modifiers) {
  const std::optional<PaneFrameSource> pane = source();
  if (!pane || !pane->view || !pane->raster || !pane->screen) return;
  std::optional<CellPixels> cell;
  {
    std::lock_guard lock(pane->raster->mutex);
    cell = pane_cell_pixels(*pane->raster);
  }
  if (!cell) return;
  std::uint16_t columns = 0;
  std::uint16_t rows = 0;
  {
    std::lock_guard lock(pane->screen->mutex);
    columns = pane->screen->screen.cols;
    rows = pane->screen->screen.rows;
  }
  // Physical pixels throughout, as the pane is drawn.
  const float ratio = static_cast<float>(devicePixelRatioF());
  const auto [width, height] = physical_size();
  const pane_state::FittedGrid fitted =
      pane_state::fitted_grid(pane->fit_to_pane, width, height, static_cast<float>(cell->width),
                              static_cast<float>(cell->height), columns, rows);
  // Window coordinates: a context menu opens where the pointer is in the window.
  const QPointF origin = pos();
  const pane_pointer::PointerContext context{
      .screen = pane->screen.get(),
      .bounds = {static_cast<float>(origin.x()) * ratio, static_cast<float>(origin.y()) * ratio, width,
                 height},
      .cells = pane_pointer::cell_geometry_of(fitted, pane->fit_to_pane),
      .modifiers = {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
                    modifiers.testFlag(Qt::MetaModifier)},
      .wheel_lines = pane_pointer::wheel_lines_from_setting(
          static_cast<std::uint32_t>(QApplication::wheelScrollLines())),
      .keep_rows_apart = pane->keep_rows_apart,
      .now = std::chrono::steady_clock::now(),
      // Of the kind the painter underlines by, so a press opens what is underlined.
      .link_context = link_context(*pane),
  };
  std::optional<pane_pointer::PointerPosition> position;
  if (at)
    position = pane_pointer::PointerPosition{static_cast<float>(at->x() + origin.x()) * ratio,
                                             static_cast<float>(at->y() + origin.y()) * ratio};
  std::vector<pane_pointer::PaneOutput> outputs;
  bool over_link = false;
  {
    std::lock_guard lock(pane->view->lock);
    outputs = pane_pointer::pane_pointer_event(*pane->view, interaction_, context, action, position);
    over_link = pane_pointer::pointer_over_link(*pane->view, context, position);
  }
  if (over_link != link_cursor_) {
    link_cursor_ = over_link;
    if (over_link) {
      setCursor(Qt::PointingHandCursor);
    } else {
      unsetCursor();
    }
  }
  report_outputs(outputs);
}

void PaneSurface::report_outputs(const std::vector<pane_pointer::PaneOutput>& outputs) {
  for (const pane_pointer::PaneOutput& output : outputs) {
    if (std::holds_alternative<pane_pointer::pane_output::Redraw>(output)) {
      refresh();
      if (view_listener_) view_listener_(pane_);
    } else if (report_) {
      report_(element::PanePointer{output});
    }
  }
}

void PaneSurface::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  pointer(pane_pointer::pointer::Pressed{pointer_button(event->button())}, event->position(),
          event->modifiers());
  event->accept();
}

void PaneSurface::mouseReleaseEvent(QMouseEvent* event) {
  pointer(pane_pointer::pointer::Released{pointer_button(event->button())}, event->position(),
          event->modifiers());
  event->accept();
}

void PaneSurface::mouseMoveEvent(QMouseEvent* event) {
  pointer(pane_pointer::pointer::Moved{}, event->position(), event->modifiers());
  event->accept();
}

void PaneSurface::wheelEvent(QWheelEvent* event) {
  // Notches unless the device reports pixels.
  const QPoint pixels = event->pixelDelta();
  const pane_pointer::pointer::Wheel wheel =
      pixels.isNull()
          ? pane_pointer::pointer::Wheel{static_cast<float>(event->angleDelta().y()) / 120.0f, false}
          : pane_pointer::pointer::Wheel{static_cast<float>(pixels.y()), true};
  pointer(wheel, event->position(), event->modifiers());
  event->accept();
}

void PaneSurface::enterEvent(QEnterEvent* event) {
  pointer(pane_pointer::pointer::Entered{}, event->position(), QApplication::keyboardModifiers());
}

void PaneSurface::leaveEvent(QEvent*) {
  pointer(pane_pointer::pointer::Left{}, std::nullopt, QApplication::keyboardModifiers());
}

void PaneSurface::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  const Qt::FocusReason reason = event->reason();
  // A pop-up over the pane leaves its composition as it is; any other move of the focus takes the
  // composition drawn here away. The window losing activation leaves the input method's half-typed
  // sequence (a dead key) for the key typed on return to finish, as in Qt's own text fields. Any
  // other move ends the sequence, which the input method would otherwise finish in the widget
  // focused next.
  const bool keeps_drawn = reason == Qt::PopupFocusReason;
  if (!keeps_drawn && reason != Qt::ActiveWindowFocusReason) QGuiApplication::inputMethod()->reset();
  const std::optional<PaneFrameSource> pane = source();
  if (!pane || !pane->view || !pane->screen) return;
  std::optional<pane_pointer::pane_output::MouseReport> release;
  bool ended = false;
  {
    std::lock_guard lock(pane->view->lock);
    if (!keeps_drawn) ended = std::exchange(pane->view->preedit, std::nullopt).has_value();
    release = pane_pointer::pane_focus_lost(*pane->view, interaction_, *pane->screen);
  }
  if (ended) refresh();
  if (release) report_outputs({*release});
}

}  // namespace velbrin::app_qt
