// The scroll bar over a pane on the offscreen platform: its thumb follows the view's history
// offset, and pressing or dragging it scrolls the view.

#include "app_qt/pane_scrollbar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <mutex>

#include "offscreen_application.h"
#include "pane_state/pane_frame.h"
#include "pane_state/selection_text.h"
#include "session/terminal.h"
#include "theme/builtin_themes.h"

namespace velbrin::app_qt {
namespace {

class PaneScrollbarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_offscreen_application(); }

  void SetUp() override {
    bar_.resize(12, 200);
    bar_.set_pane(4);
    bar_.set_sources(std::make_shared<const PaneScrollLookup>([this](std::uint64_t pane) {
      ++lookups_;
      return pane == 4 ? std::optional(PaneScrollSource{
                             terminal_->screen(), view_,
                             theme::default_theme_colors().color(theme::ThemeSlot::text_muted)})
                       : std::nullopt;
    }));
    bar_.set_on_scrolled([this](std::uint64_t pane) { scrolled_.push_back(pane); });
  }

  void fill_history(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line\r\n";
    session::process_terminal_output(*terminal_, text);
  }
  // Lines "row <first>" to "row <first + count - 1>", through the pane's parser.
  void output_rows(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) text += "row " + std::to_string(i) + "\r\n";
    session::process_terminal_output(*terminal_, text);
  }
  // What a draw shows on the view's top row.
  std::string top_row_drawn() {
    const pane_state::PaneFrameView frame =
        pane_state::prepare_pane_frame(*view_, *terminal_->screen(), false, std::chrono::steady_clock::now());
    std::lock_guard lock(terminal_->screen()->mutex);
    return pane_state::build_search_lines(terminal_->screen()->screen)
        .at(frame.history_length - frame.scroll_offset)
        .text;
  }
  std::uint32_t offset() {
    std::lock_guard lock(view_->lock);
    return view_->scroll_offset;
  }
  // Rows of the bar's picture holding any thumb pixel.
  std::pair<int, int> thumb_rows() {
    const QImage image = bar_.grab().toImage();
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
      if (qAlpha(image.pixel(6, y)) > 0 && image.pixel(6, y) != image.pixel(0, y)) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return {first, last};
  }
  void mouse(QEvent::Type type, int y, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(6, y), bar_.mapToGlobal(QPointF(6, y)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&bar_, &event);
  }

  std::shared_ptr<session::Terminal> terminal_ = session::new_terminal(vt::make_locked_screen(20, 10));
  std::shared_ptr<pane_state::PaneViewState> view_ = std::make_shared<pane_state::PaneViewState>();
  PaneScrollbar bar_;
  std::vector<std::uint64_t> scrolled_;
  int lookups_ = 0;  // the bar's reads of the pane's state
};

TEST_F(PaneScrollbarTest, NoHistoryNoThumbAndNoScroll) {
  EXPECT_EQ(thumb_rows().first, -1);
  mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton);
  EXPECT_EQ(offset(), 0u);
  EXPECT_TRUE(scrolled_.empty());
}

TEST_F(PaneScrollbarTest, TheThumbFollowsTheOffsetAndADragScrolls) {
  fill_history(40);  // 31 lines of history above a 10-row screen
  const auto live = thumb_rows();
  ASSERT_GE(live.first, 0);
  EXPECT_GE(live.second, 195) << "on the live screen the thumb sits at the bottom";

  // A press on the track's top centres the thumb there: nearly the oldest line.
  mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
  EXPECT_EQ(offset(), 31u);
  EXPECT_EQ(scrolled_, (std::vector<std::uint64_t>{4}));
  EXPECT_LE(thumb_rows().first, 1);

  // Dragged back down past the end: the live screen again.
  mouse(QEvent::MouseMove, 400, Qt::LeftButton);
  EXPECT_EQ(offset(), 0u);
  mouse(QEvent::MouseButtonRelease, 400, Qt::NoButton);
  mouse(QEvent::MouseMove, 0, Qt::NoButton);
  EXPECT_EQ(offset(), 0u) << "moves after the release do not scroll";
}

TEST_F(PaneScrollbarTest, AThumbTakenByThePointerMovesWithItWithoutAJump) {
  fill_history(40);
  const auto live = thumb_rows();
  const int middle = (live.first + live.second) / 2;
  mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
  EXPECT_EQ(offset(), 0u) << "taking the thumb leaves the view where it was";
  EXPECT_TRUE(scrolled_.empty());

  // Half the thumb's travel (about 151 of the 200 rows) up is half the 31 lines of history back.
  mouse(QEvent::MouseMove, middle - 76, Qt::LeftButton);
  EXPECT_NEAR(static_cast<double>(offset()), 15.5, 1.0);
  mouse(QEvent::MouseMove, middle - 1000, Qt::LeftButton);
  EXPECT_EQ(offset(), 31u) << "past the top: the oldest line";
  mouse(QEvent::MouseButtonRelease, middle - 1000, Qt::NoButton);
}

// Output drawn while the thumb is held moves no text under it: the drag's offsets are counted in
// the history as it was when the thumb was taken, and later lines push the view as they push any
// view scrolled back.
TEST_F(PaneScrollbarTest, OutputDrawnWhileTheThumbIsHeldMovesNoTextUnderIt) {
  output_rows(0, 40);  // rows 0 to 30 in the history, 31 to 39 on the screen
  const auto live = thumb_rows();
  const int middle = (live.first + live.second) / 2;
  mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
  output_rows(40, 4);
  EXPECT_EQ(top_row_drawn().rfind("row 35", 0), 0u) << "the live screen follows the output";
  // About half the history back as it was when taken (16 of its 31 lines).
  mouse(QEvent::MouseMove, middle - 76, Qt::LeftButton);
  const std::string dragged = top_row_drawn();
  EXPECT_EQ(dragged.rfind("row 15", 0), 0u) << dragged;
  output_rows(44, 2);
  EXPECT_EQ(top_row_drawn(), dragged) << "output keeps the text in view";
  mouse(QEvent::MouseMove, middle - 76, Qt::LeftButton);
  EXPECT_EQ(top_row_drawn(), dragged) << "a pointer held still keeps it too";
  mouse(QEvent::MouseMove, middle - 1000, Qt::LeftButton);
  EXPECT_EQ(top_row_drawn().rfind("row 0", 0), 0u) << "past the top: the oldest line";
  mouse(QEvent::MouseButtonRelease, middle - 1000, Qt::NoButton);
}

// A key's look and its echo's, a moment apart, find the thumb as shown: the echo's look runs at
// once instead of waking the window a frame later for it.
TEST_F(PaneScrollbarTest, ALookThatFindsTheThumbAsShownHoldsNoLaterLookBack) {
  fill_history(40);
  bar_.grab();  // painted: the thumb shown is the one the next looks find
  bar_.refresh();
  const int before = lookups_;
  bar_.refresh();
  EXPECT_EQ(lookups_, before + 1) << "the second look waited for a paced check, or read the pane twice";
  fill_history(5);
  const int moved = lookups_;
  bar_.refresh();
  EXPECT_GT(lookups_, moved) << "the thumb moved since: looked at and painted";
  EXPECT_NE(thumb_rows(), std::make_pair(-1, -1));
}

}  // namespace
}  // namespace velbrin::app_qt
