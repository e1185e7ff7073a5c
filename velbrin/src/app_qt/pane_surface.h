#pragma once

// The child widget a terminal pane is shown in. It draws the pane (and blinks its cursor) into a
// framebuffer of its window's offscreen GL context, shows the cells each frame changed, and reports
// its size in physical pixels and the input method's preedit and commit to the pane's messages.

#include <QColor>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_qt/draw_pacing.h"
#include "app_qt/link_folder_memo.h"
#include "app_qt/pane_native_frame.h"
#include "app_qt/pane_picture.h"
#include "app_qt/pane_sources.h"
#include "app_qt/pane_surface_claim.h"
#include "app_qt/picture_toggle.h"
#include "app_qt/straight_put.h"
#include "app_qt/window_gl.h"
#include "element/events.h"
#include "pane_pointer/pointer_input.h"
#include "pane_state/cursor_blink.h"

namespace velbrin::app_qt {

class PaneSurface final : public QWidget {
 public:
  explicit PaneSurface(QWidget* parent = nullptr);
  ~PaneSurface() override;
  void set_reporter(std::function<void(element::PaneEvent)> report) { report_ = std::move(report); }
  // Shared by the window's panes; an empty lookup leaves the surface cleared.
  void set_sources(std::shared_ptr<const PaneSourceLookup> sources) { sources_ = std::move(sources); }
  // Where the pane's links lead, asked by presses and hovers; empty: no link opens.
  void set_link_sources(std::shared_ptr<const PaneLinkLookup> links) { links_ = std::move(links); }
  void set_pane(std::uint64_t pane) { pane_ = pane; }
  // Told (with the pane) when the pointer changed the pane's view: a scroll or a selection.
  void set_view_listener(std::function<void(std::uint64_t)> listener) {
    view_listener_ = std::move(listener);
  }
  // Told (with the pane) when output moved what the pane's scroll bar shows.
  void set_scroll_listener(std::function<void(std::uint64_t)> listener) {
    scroll_listener_ = std::move(listener);
  }
  std::uint64_t pane() const { return pane_; }
  // Asks for a paint when the pane's picture differs from the one shown; hidden, it asks for none
  // until shown again.
  void refresh() { show_next(Cause::Change); }
  // The pane of a window nobody sees neither blinks nor asks for paints; seen again, it catches up.
  void set_drawn(bool drawn);
  // Translucent layers the window stacks over the pane (a drop highlight, a dialog's backdrop), in
  // widget pixels; the widget paints them over its picture since the window's own painting lies
  // beneath it.
  void set_washes(std::vector<QPair<QRect, QColor>> washes);
  // False beneath a modal layer's backdrop: the presses and moves over the pane go to the window.
  void set_takes_pointer(bool takes);
  // What of the widget (its own pixels) the native surface may cover: the surface lies above
  // everything of the window, so none while something else is drawn over the pane.
  void set_native_area(std::optional<QRect> area);
  // Puts the widget at `geometry` (in its parent's pixels) with its grid `grid_width` pixels wide
  // from its left edge; the rest lies under the pane's scroll bar and shows only the background.
  void place(const QRect& geometry, int grid_width);
  // While held, a new size is kept back and told at the first place after the hold ends: the
  // window's layout is still the one of the window's old size.
  void hold_size_reports(bool held) { reports_held_ = held; }
  // The pane holds its picture or its renderer state in `gl`.
  bool draws_in(const WindowGl& gl) const { return gl_ == &gl; }
  // The widget keeps a picture of the pane (none while the native surface shows it).
  bool keeps_picture() const { return picture_.holds_image(); }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::function<void(element::PaneEvent)> report_;
  std::shared_ptr<const PaneSourceLookup> sources_;
  std::shared_ptr<const PaneLinkLookup> links_;
  std::uint64_t pane_ = 0;
  LinkFolderMemo link_folder_;
  bool drawn_ = true;
  std::function<void(std::uint64_t)> view_listener_;
  std::function<void(std::uint64_t)> scroll_listener_;
  // Calls `call` on the GUI thread when asked from any thread, unless the surface is gone by then.
  static std::function<void()> queued_on(PaneSurface* surface, void (PaneSurface::*call)());
  void tell_scroll_bar();
  // Runs the pane's pointer handling and reports what it asks for; `at` in widget pixels.
  void pointer(const pane_pointer::PointerAction& action, std::optional<QPointF> at,
               Qt::KeyboardModifiers modifiers);
  std::optional<PaneFrameSource> source() const;
  // Where the pane's links lead, read again only once its screen changed; none: no link opens.
  std::optional<pathlink::LinkContext> link_context(const PaneFrameSource& pane) const;
  // The source, the blink timer started or stopped for what its screen shows now.
  std::optional<PaneFrameSource> source_timing_blinks();
  // Makes the source the one this widget draws: its size and the cursor's blink phase.
  void as_drawn(std::optional<PaneFrameSource>& pane);
  // How a renderer given the source asks for the pane again (it dropped a frame built before the
  // atlas was replaced) or tells its scroll bar of output: only a source a frame is built from or
  // offered to the native surface needs them, not one a refresh merely compares.
  void answer_from_renderers(std::optional<PaneFrameSource>& drawn);
  // Widget pixels across the grid.
  int grid_width() const;
  // Width and height in physical pixels of the grid's area, as the pane is drawn.
  std::array<float, 2> physical_size() const;
  // Tells the pane's messages the size of the grid's area.
  void report_size();
  // Draws the pane's next picture into its framebuffer and reads back what changed: the part of
  // the widget (its own pixels) to paint again.
  QRect draw();
  // Draws in the window's context; false (the pane then shows a plain background) without one.
  // `blink`: the frame differs from the one shown by the cursor's blink alone.
  bool draw_frame(const gpu::TerminalPrimitive& frame, bool blink, QRect& changed);
  // A draw after the events at hand (the refreshes of one pass cost one draw), once a display
  // frame has passed since the last.
  void ask_for_draw();
  void draw_as_asked();
  // Puts the cells a draw changed straight into the window, past the toolkit's paint, where that
  // paint would draw nothing but them; false where the paint is still to come. `beside`: the
  // background beside the grid before the draw.
  bool put_straight(const QRect& changed, const QColor& beside);
  // After the window's backing store was flushed: the pane's picture is on screen.
  void ask_for_presented();
  void presented();
  // The part of the widget right of the grid, which shows the pane's background.
  QRectF beside_grid() const;
  // The rows [first, end) of the picture (physical pixels) as widget pixels.
  QRect widget_rows(std::uint32_t first, std::uint32_t end) const;
  // An area of the picture (physical pixels) as widget pixels.
  QRect widget_area(const QRect& pixels) const;
  // The columns of those rows the picture changed in, as widget pixels; empty when none did.
  QRect widget_area(gpu::ChangedRows rows, PanePicture::Columns columns) const;
  // Makes the window's context current for its renderer and the picture, first giving back what
  // the pane holds in another window's context.
  bool make_current();
  // The frame of the source as this widget draws it, and what it was built from.
  std::optional<gpu::TerminalPrimitive> current_frame(const std::optional<PaneFrameSource>& drawn,
                                                      std::optional<PaneFrameInputs>& inputs);
  void drop_pending() {
    pending_.reset();
    pending_inputs_.reset();
  }
  // The picture shown was built from what the `drawn` source would build a frame from now.
  bool shows_inputs_of(const std::optional<PaneFrameSource>& drawn);
  // The window's native surface, which shows the pane instead of this widget, would draw what the
  // `drawn` source builds a frame from now, and its worker renders the pane afresh.
  bool shows_natively_inputs_of(const std::optional<PaneFrameSource>& drawn);
  // True when the window's native surface shows the frame of the `drawn` source instead of this
  // widget; without a frame the pane goes back to this widget. `inputs`: what the frame was built
  // from. `blink`: the frame differs from the one before by the cursor's blink alone.
  bool offer_native(const std::optional<PaneFrameSource>& drawn, const gpu::TerminalPrimitive* frame,
                    std::optional<PaneFrameInputs> inputs, bool blink);
  // Where the window's native surface may show the pane.
  native_frame::NativeFramePlacement native_placement() const;
  // After a portable draw: a surface of its own content the `pane` source holds goes over the pane.
  void place_claimed_surface(const std::optional<PaneFrameSource>& pane);
  static bool atlas_is_current(const gpu::TerminalPrimitive& frame);
  void report_outputs(const std::vector<pane_pointer::PaneOutput>& outputs);
  // What made the pane's picture change: a blink's next phase, or anything else.
  enum class Cause : std::uint8_t { Change, Blink };
  void show_next(Cause cause);
  void blink_tick();
  // The blink timer runs only while a blink can show: a focused pane, seen, whose program shows a
  // blinking cursor. Stopped, it forgets the phase, so that the cursor comes back lit.
  void time_blinks(const PaneFrameSource* pane);
  // Drawn beneath the native surface (which hid to take a new size), the pane keeps the picture
  // that shows until the surface is back, and nothing in the window's context until it draws
  // again: its objects there go, and the context may go with them.
  void let_go_of_kept_picture();
  // Once the native surface shows the pane, the widget's own picture only costs memory (the
  // surface keeps one of its own): it goes with the pane's objects in the window's context.
  void let_go_of_picture();
  // Frees what the pane holds in the window's context (its state in the renderer, its picture)
  // before that context goes: with the widget, with its window, or when it moves to another window.
  // The picture then counts as not drawn.
  void release_gl();
  // The same, with the picture already drawn kept as what the widget paints.
  void release_gl_keeping_picture();
  // Keeps the input method's composition (and committed text until it is echoed) in the view.
  void compose(const QInputMethodEvent& event);
  // The cell the input method's candidate window goes to, in widget pixels.
  std::optional<QRectF> composition_cell() const;

  pane_pointer::PaneInteraction interaction_;
  bool link_cursor_ = false;  // the pointing hand is shown
  PanePicture picture_;
  PictureToggle toggle_;          // the two pictures of a blinking cursor
  StraightPut straight_;          // a key's few cells into the window past the paint
  QPointer<WindowGl> gl_;         // the context the picture and the pane's renderer state live in
  PaneFrameMemory frame_memory_;  // rows of the last frame built, so the next rebuilds only changed ones
  pane_state::CursorBlink blink_;
  QTimer blink_timer_;
  std::vector<QPair<QRect, QColor>> washes_;
  std::optional<gpu::TerminalPrimitive> pending_;  // built by the last refresh, not yet painted
  std::optional<PaneFrameInputs> pending_inputs_;  // what `pending_` was built from
  bool pending_blink_ = false;                     // `pending_` came from a blink
  std::optional<gpu::TerminalPrimitive> shown_;    // the picture in the widget; none: a plain background
  std::optional<PaneFrameInputs> shown_inputs_;    // what `shown_` was built from
  bool buffer_drawn_ = false;                      // false until drawn after the last resize
  QColor background_ = Qt::black;                  // beside the grid
  bool draw_asked_ = false;
  bool draw_paint_pending_ = false;  // an asked-for draw called for a paint not yet come
  DrawPacing pacing_;
  QTimer paced_draw_;
  bool draw_paced_ = false;       // the draw asked for waits for its display frame
  bool last_draw_paced_ = false;  // the last draw did
  bool presented_asked_ = false;
  // The widget id the window's renderer keeps the pane's last frame under, to redraw only the
  // rows the next one changes.
  std::optional<std::uint64_t> kept_widget_;
  PaneNativeFrame native_;
  PaneSurfaceClaim claim_;
  std::optional<QRect> native_area_;
  std::optional<int> grid_width_;                 // the widget's whole width until placed
  std::optional<std::array<float, 2>> reported_;  // the size last told to the pane's messages
  bool reports_held_ = false;
  bool report_owed_ = false;  // a resize came while reports were held
  QMetaObject::Connection context_ending_;
};

}  // namespace velbrin::app_qt
