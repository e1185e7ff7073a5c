/*
 * Compares a re-wrap that gives up the screen's lock along the way with one done in a single call
 * on a second screen fed the same bytes. The comparing tests resize one Harness through
 * reflow_shared_screen and the other through resize_screen_keeping_view or reflow_screen, then let
 * expect_same_screen look for differences in cells, cursor and history. The callback handed to
 * reflow_shared_screen is the way into the moments when the lock is free: tests count its calls,
 * probe the lock from it or feed more output there.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "screen_check.h"
#include "vt/shared_reflow.h"
#include "vt_harness.h"

namespace velbrin::vt {
namespace {

using testing::Harness;

// Numbered lines of varied length, some wrapping, with colours and wide characters.
std::string numbered_lines(int count, int first = 0) {
  std::string out;
  for (int i = first; i < first + count; ++i) {
    out += "\x1b[3" + std::to_string(i % 8) + "m" + std::to_string(i) + "\x1b[0m \xE4\xB8\xAD ";
    out += std::string(static_cast<std::size_t>(i * 7 % 53), 'a' + static_cast<char>(i % 26));
    out += "\r\n";
  }
  return out;
}

// Compares both grids whichever one is shown, but leaves change_counter out, since the two ways of
// resizing need not count alike.
void expect_same_screen(const TerminalScreen& got, const TerminalScreen& want) {
  // A failed ASSERT returns from this helper only, not from the calling test. The sizes come first
  // because the loop below walks both grids with got.rows and would index past a shorter one.
  ASSERT_EQ(got.cols, want.cols);
  ASSERT_EQ(got.rows, want.rows);
  EXPECT_TRUE(same_history(got.primary_scrollback, want.primary_scrollback));
  EXPECT_EQ(ring_items(got.primary_scrollback_wrapped), ring_items(want.primary_scrollback_wrapped));
  EXPECT_TRUE(same_history(got.alternate_scrollback, want.alternate_scrollback));
  EXPECT_EQ(got.scrollback_discarded_total, want.scrollback_discarded_total);
  EXPECT_EQ(got.alternate_active, want.alternate_active);
  for (const bool alternate : {false, true}) {
    const ScreenGrid& a = alternate ? got.alternate : got.primary;
    const ScreenGrid& b = alternate ? want.alternate : want.primary;
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.col, b.col);
    for (std::uint16_t r = 0; r < got.rows; ++r) {
      const auto cells = a.row_cells(r);
      const auto expected = b.row_cells(r);
      // The four-iterator form makes rows of unequal length differ instead of reading past the end
      // of the shorter one.
      EXPECT_TRUE(std::equal(cells.begin(), cells.end(), expected.begin(), expected.end()))
          << (alternate ? "alternate" : "primary") << " row " << r;
      EXPECT_EQ(a.wrapped[r], b.wrapped[r]) << "row " << r;
    }
  }
  EXPECT_TRUE(screen_invariant_violations(got).empty());
}

// The last two fields have defaults, so a table row can stop after the new size and gets no kept
// screen and a default view.
struct ReflowCase {
  std::string name;
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
  std::string output;
  std::uint16_t new_cols = 0;
  std::uint16_t new_rows = 0;
  bool keep_screen = false;
  HistoryView view;
};

// GoogleTest finds this by argument type and prints the name instead of the output, which can be
// 1500 lines long.
void PrintTo(const ReflowCase& c, std::ostream* os) { *os << c.name; }

class SharedReflowTable : public ::testing::TestWithParam<ReflowCase> {};

// The screen comes out as a re-wrap with the lock held throughout leaves it, the view too.
TEST_P(SharedReflowTable, GivesWhatAReflowUnderTheLockGives) {
  const ReflowCase& c = GetParam();
  Harness shared(c.cols, c.rows);
  Harness reference(c.cols, c.rows);
  for (Harness* h : {&shared, &reference}) {
    h->screen().keep_screen_on_resize = c.keep_screen;
    // The limit has to be set before feeding: the 1500 lines of kLongHistory then overflow it, and
    // the comparison of scrollback_discarded_total covers rows that were really dropped.
    h->screen().scrollback_limit = 900;
    h->feed(c.output);
  }
  const auto view = reflow_shared_screen(*shared.shared, c.new_cols, c.new_rows, c.view);
  const HistoryView want = resize_screen_keeping_view(reference.screen(), c.new_cols, c.new_rows, c.view);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(*view, want);
  expect_same_screen(shared.screen(), reference.screen());
}

const std::string kLongHistory = numbered_lines(1500);

// At 1 by 1 the wide characters are wider than the whole screen. AlternateScreenShown feeds the
// history before it switches screens, so the primary grid, the alternate grid and the scrollback
// hold text at the same time.
INSTANTIATE_TEST_SUITE_P(Cases, SharedReflowTable,
                         ::testing::Values(ReflowCase{"Narrowing", 80, 24, kLongHistory, 33, 24},
                                           ReflowCase{"Widening", 40, 24, kLongHistory, 120, 24},
                                           ReflowCase{"ToOneCellAndBack", 60, 10, kLongHistory, 1, 1},
                                           ReflowCase{"HeightOnly", 80, 24, kLongHistory, 80, 7},
                                           ReflowCase{"EmptyHistory", 80, 24, "prompt$ ls", 20, 5},
                                           ReflowCase{"KeptScreenHistoryOnly", 80, 24, kLongHistory, 50, 30,
                                                      true},
                                           ReflowCase{"ScrolledBackView",
                                                      80,
                                                      24,
                                                      kLongHistory,
                                                      45,
                                                      24,
                                                      true,
                                                      {.anchor_column = 5, .scroll_offset = 300}},
                                           ReflowCase{"AlternateScreenShown", 70, 20,
                                                      kLongHistory + "\x1b[?1049hfull screen", 30, 12}),
                         [](const ::testing::TestParamInfo<ReflowCase>& info) { return info.param.name; });

// An empty result stands for no resize done. The callback count of 0 shows that the lock was not
// given up on the way either.
TEST(SharedReflow, ASizeItAlreadyHasChangesNothing) {
  Harness h(80, 24);
  h.feed(kLongHistory);
  const std::uint64_t counter = h.screen().change_counter;
  int unlocked = 0;
  EXPECT_FALSE(reflow_shared_screen(*h.shared, 80, 24, {}, [&] { ++unlocked; }).has_value());
  EXPECT_EQ(h.screen().change_counter, counter);
  EXPECT_EQ(unlocked, 0);
}

// While the re-wrap of a long history runs, another thread takes the screen's lock and finds the
// screen whole at its old size.
TEST(SharedReflow, AnotherThreadTakesTheLockWhileTheRewrapRuns) {
  Harness h(200, 50);
  h.feed(numbered_lines(6000));
  const std::size_t history = h.screen().primary_scrollback.size();
  ASSERT_GT(history, 2000u);
  std::latch running(1);
  std::latch probed(1);
  bool took_lock = false;
  std::uint16_t cols_seen = 0;
  std::size_t history_seen = 0;
  // Declared after the latches and the result variables, so that its joining destructor runs
  // before they are destroyed.
  std::jthread other([&] {
    running.wait();
    // With lock() a re-wrap that still held the mutex would deadlock, as it waits for probed in
    // turn. try_lock turns that case into a failed check.
    took_lock = h.shared->mutex.try_lock();
    if (took_lock) {
      cols_seen = h.screen().cols;
      history_seen = h.screen().primary_scrollback.size();
      h.shared->mutex.unlock();
    }
    probed.count_down();
  });
  bool first = true;
  reflow_shared_screen(*h.shared, 31, 50, {}, [&] {
    // The callback runs more than once, but a std::latch of 1 must not be counted down a second
    // time.
    if (!first) return;
    first = false;
    running.count_down();
    // Holds the re-wrap in its unlocked stretch until the probe is done. It also makes the other
    // thread's writes visible to the checks below, so they need no join.
    probed.wait();
  });
  EXPECT_TRUE(took_lock);
  EXPECT_EQ(cols_seen, 200);
  EXPECT_EQ(history_seen, history);
  EXPECT_EQ(h.screen().cols, 31);
}

// Output that arrives while the lock is given up (the n-th time, counted from 1; 0 for the last)
// is in the re-wrapped screen as if it had come before the resize.
class OutputDuringReflow : public ::testing::TestWithParam<int> {};

TEST_P(OutputDuringReflow, IsKeptAsIfItCameBefore) {
  const std::string later = "\x1b[1;33mlate output\x1b[0m that came meanwhile\r\n" + numbered_lines(40, 9000);
  Harness h(90, 20);
  Harness reference(90, 20);
  h.feed(kLongHistory);
  reference.feed(kLongHistory + later);
  int calls = 0;
  std::vector<std::thread> feeders;
  // First count the calls of an undisturbed re-wrap, to know which one is the last.
  {
    Harness probe(90, 20);
    probe.feed(kLongHistory);
    reflow_shared_screen(*probe.shared, 37, 20, {}, [&] { ++calls; });
  }
  // With more than two calls the first, the second and the last are three separate moments.
  ASSERT_GT(calls, 2);
  const int at = GetParam() == 0 ? calls : GetParam();
  int call = 0;
  reflow_shared_screen(*h.shared, 37, 20, {}, [&] {
    // Equality lets the output in exactly once, even if the disturbed re-wrap makes more calls
    // than the counted one.
    if (++call != at) return;
    std::thread feeder([&] { h.feed(later); });
    // Joining before the callback returns guarantees that the output has been fed by the time the
    // re-wrap goes on.
    feeder.join();
  });
  reflow_screen(reference.screen(), 37, 20);
  expect_same_screen(h.screen(), reference.screen());
}

INSTANTIATE_TEST_SUITE_P(Calls, OutputDuringReflow, ::testing::Values(1, 2, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1   ? std::string("WhileTheHistoryIsCopied")
                                  : info.param == 2 ? std::string("BetweenTwoSlices")
                                                    : std::string("BeforeTheResultIsPutInPlace");
                         });

// A screen that changes every time the lock is given up still ends at the new size with all of
// its output.
TEST(SharedReflow, AScreenThatKeepsChangingIsRewrappedWithAllItsOutput) {
  Harness h(90, 20);
  Harness reference(90, 20);
  h.feed(kLongHistory);
  reference.feed(kLongHistory);
  int calls = 0;
  // Each call feeds a line with its own number: 7000, 7001 and so on. How many there will be is
  // known only afterwards, so the reference gets the same lines in the loop below.
  reflow_shared_screen(*h.shared, 41, 20, {}, [&] { h.feed(numbered_lines(1, 7000 + calls++)); });
  ASSERT_GT(calls, 0);
  for (int i = 0; i < calls; ++i) reference.feed(numbered_lines(1, 7000 + i));
  reflow_screen(reference.screen(), 41, 20);
  expect_same_screen(h.screen(), reference.screen());
}

}  // namespace
}  // namespace velbrin::vt
