#pragma once

// The scroll bar over a terminal pane's right edge: a thumb for the history scrolled back to,
// drawn from the pane's live state at paint time. Dragging the thumb, or pressing the track,
// scrolls the pane's view; it draws nothing while the pane has no history.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_qt/draw_pacing.h"
#include "app_qt/pane_sources.h"
#include "pane_state/pane_frame.h"
#include "ui_text/scroll_mapping.h"

namespace velbrin::app_qt {

class PaneScrollbar final : public QWidget {
 public:
  explicit PaneScrollbar(QWidget* parent = nullptr);
  void set_sources(std::shared_ptr<const PaneScrollLookup> sources) { sources_ = std::move(sources); }
  void set_pane(std::uint64_t pane) { pane_ = pane; }
  std::uint64_t pane() const { return pane_; }
  // Asks for a paint when the thumb differs from the one shown, looking at most once a display
  // frame after a look that asked for one: output wakes the window far more often, and each look
  // takes the screen's lock.
  void refresh();
  // The backdrops of the modal layers above the bar, lowest first: its thumb shows dimmed by each,
  // and the presses over it are theirs.
  void set_backdrops(std::vector<QColor> backdrops);
  // Called with the pane after the bar changed its view's scroll offset.
  void set_on_scrolled(std::function<void(std::uint64_t)> scrolled) { on_scrolled_ = std::move(scrolled); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Thumb {
    float top = 0;
    float length = 0;
    friend bool operator==(const Thumb&, const Thumb&) = default;
  };
  // What the bar draws: the thumb in its colour, or nothing.
  struct Look {
    std::optional<Thumb> thumb;
    QRgb colour = 0;
    friend bool operator==(const Look&, const Look&) = default;
  };
  std::optional<PaneScrollSource> source() const;
  // The pane's history and place in it, read once per use; none without a pane.
  std::optional<pane_state::MeasuredScrollbar> metrics() const;
  static std::optional<pane_state::MeasuredScrollbar> metrics_of(const std::optional<PaneScrollSource>& pane);
  std::optional<Thumb> thumb_of(const pane_state::ScrollbarMetrics& metrics) const;
  Look look() const;
  // Compares the thumb with the one shown now.
  void check();
  // `offset` as measured when the history had had `pushed_lines` lines pushed into it.
  void scroll_to(std::uint32_t offset, std::uint64_t pushed_lines);

  std::shared_ptr<const PaneScrollLookup> sources_;
  std::uint64_t pane_ = 0;
  std::function<void(std::uint64_t)> on_scrolled_;
  struct HeldThumb {
    ui_text::ScrollDrag drag;
    std::uint64_t pushed_lines = 0;  // the history's pushed-lines counter when the thumb was taken
  };
  std::optional<HeldThumb> drag_;  // while the thumb is held
  std::vector<QColor> backdrops_;
  std::optional<Look> painted_;
  DrawPacing pacing_;  // when a look last asked for a paint
  QTimer paced_check_;
};

}  // namespace velbrin::app_qt
