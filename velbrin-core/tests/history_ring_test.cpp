#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "screen_check.h"
#include "vt/screen.h"

namespace velbrin::vt {
namespace {

// A row of random text: plain, in a few renditions, now and then a wide pair (stored whole), so
// that rows written over a recycled one change form.
std::vector<Cell> random_row(std::mt19937& random) {
  const Pen pens[] = {{}, {Color::indexed(2), {}, 0}, {{}, Color::rgb(1, 2, 3), attrs::BOLD}};
  std::vector<Cell> row(1 + random() % 40, blank_cell());
  const std::size_t written = random() % (row.size() + 1);
  Pen pen = pens[0];
  for (std::size_t c = 0; c < written; ++c) {
    if (random() % 8 == 0) pen = pens[random() % 3];
    row[c] = blank_cell(pen);
    row[c].ch = static_cast<std::uint32_t>('!' + random() % 90);
    if (random() % 60 == 0 && c + 1 < row.size()) {
      row[c] = Cell{0x4E2D, 0, pen.fg, pen.bg, pen.attrs, 2, 0};
      row[++c] = Cell{0, 0, pen.fg, pen.bg, pen.attrs, 0, 0};
    }
  }
  return row;
}

void expect_same_rows(const HistoryRows& ring, const std::deque<ScrollbackRow>& model, int step) {
  ASSERT_EQ(ring.size(), model.size()) << "step " << step;
  ASSERT_EQ(ring.empty(), model.empty()) << "step " << step;
  std::size_t i = 0;
  for (const ScrollbackRow& row : ring) {
    ASSERT_EQ(expand_row(row), expand_row(model[i])) << "step " << step << " row " << i;
    ASSERT_EQ(&row, &ring[i]) << "step " << step;
    ++i;
  }
  ASSERT_EQ(i, model.size());
  if (!model.empty()) {
    EXPECT_EQ(expand_row(ring.front()), expand_row(model.front())) << "step " << step;
    EXPECT_EQ(expand_row(ring.back()), expand_row(model.back())) << "step " << step;
    EXPECT_EQ(ring.end() - ring.begin(), static_cast<std::ptrdiff_t>(model.size()));
  }
}

// Every operation the history uses, at random, against a plain deque: the ring wraps around many
// times, grows while wrapped (pushing rows or extending into blank slots), recycles rows in place (written
// over with rows of another form), drops its oldest or its newest rows, shrinks to its rows,
// empties and is copied.
TEST(HistoryRing, BehavesAsADequeThroughWrapAroundAndReuse) {
  std::mt19937 random(11);
  HistoryRows ring;
  std::deque<ScrollbackRow> model;
  std::vector<std::vector<Cell>> spare;
  for (int step = 0; step < 6000; ++step) {
    const unsigned op = random() % 100;
    if (op < 30 || model.empty()) {
      const auto row = random_row(random);
      ring.push_back(compress_row(row));
      model.push_back(compress_row(row));
    } else if (op < 40) {
      // Slots past the back hold default rows, which extend_back hands out as they are.
      const auto row = random_row(random);
      ScrollbackRow& slot = ring.extend_back();
      ASSERT_EQ(slot, ScrollbackRow()) << "step " << step;
      compress_row_into(row, slot, spare);
      model.push_back(compress_row(row));
    } else if (op < 75) {
      const auto row = random_row(random);
      compress_row_into(row, ring.recycle_front(), spare);
      model.pop_front();
      model.push_back(compress_row(row));
    } else if (op < 88) {
      ring.pop_front();
      model.pop_front();
    } else if (op < 94) {
      ring.pop_back();
      model.pop_back();
    } else if (op < 96) {
      ring.reserve(ring.capacity() + random() % 8);
    } else if (op < 97) {
      ring.shrink_to_fit();
      ASSERT_EQ(ring.capacity(), ring.size()) << "step " << step;
    } else if (op < 98) {
      ring.clear();
      model.clear();
    } else {
      HistoryRows copy = ring;
      expect_same_rows(copy, model, step);
      ring = std::move(copy);
    }
    expect_same_rows(ring, model, step);
    if (HasFailure()) return;
  }
}

// The screen's bounded logs (wrap flags per history row, scroll events): a new item takes the
// oldest one's slot once the bound is reached. Against a deque that pushes and drops its oldest,
// through bounds of one, a few and the scroll log's, emptying and copies.
template <class T, class Make>
void expect_bounded_log_like_a_deque(Make make) {
  std::mt19937 random(5);
  for (const std::size_t bound : {std::size_t{1}, std::size_t{3}, std::size_t{17}, kMaxScrollLog}) {
    SCOPED_TRACE(testing::Message() << "bound " << bound);
    HistoryRing<T> ring;
    std::deque<T> model;
    for (int step = 0; step < 3000; ++step) {
      const unsigned op = random() % 100;
      const T item = make(random);
      if (op < 40) {
        // The history's own push: the slot comes back as it was and is written over.
        ring.push_within(bound) = item;
        model.push_back(item);
        while (model.size() > bound) model.pop_front();
      } else if (op < 85) {
        if (ring.size() >= bound) {
          ring.recycle_front() = item;
        } else {
          ring.push_back(item);
        }
        model.push_back(item);
        while (model.size() > bound) model.pop_front();
      } else if (op < 95 && !model.empty()) {
        ring.pop_front();
        model.pop_front();
      } else if (op < 97) {
        ring.clear();
        model.clear();
      } else {
        HistoryRing<T> copy = ring;
        ring = std::move(copy);
      }
      ASSERT_EQ(ring_items(ring), std::vector<T>(model.begin(), model.end())) << "step " << step;
      if (!model.empty()) {
        ASSERT_EQ(ring.front(), model.front()) << "step " << step;
        ASSERT_EQ(ring.back(), model.back()) << "step " << step;
      }
    }
  }
}

TEST(HistoryRing, BoundedLogsTurnOverLikeADequeDroppingItsOldest) {
  expect_bounded_log_like_a_deque<std::uint8_t>(
      [](std::mt19937& random) { return static_cast<std::uint8_t>(random() % 2); });
  expect_bounded_log_like_a_deque<ScrollEvent>([](std::mt19937& random) {
    return ScrollEvent{random(), static_cast<std::int32_t>(random() % 5) - 2,
                       static_cast<std::uint16_t>(random() % 9), static_cast<std::uint16_t>(random() % 90),
                       random() % 2 == 0};
  });
}

// A ring moved from holds nothing and no room, and takes items again from there.
TEST(HistoryRing, ARingMovedFromIsEmptyAndTakesItemsAgain) {
  HistoryRing<std::uint8_t> ring;
  for (std::uint8_t i = 0; i < 5; ++i) ring.push_back(i);
  HistoryRing<std::uint8_t> moved;
  moved = std::move(ring);
  EXPECT_EQ(ring_items(moved), (std::vector<std::uint8_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.capacity(), 0u);
  for (std::uint8_t i = 7; i < 11; ++i) ring.push_within(3) = i;
  EXPECT_EQ(ring_items(ring), (std::vector<std::uint8_t>{8, 9, 10}));
  const HistoryRing<std::uint8_t> built(std::move(moved));
  EXPECT_EQ(built.size(), 5u);
  EXPECT_EQ(moved.capacity(), 0u);
}

// A full ring turns over without moving its rows: the row written is the object that held the
// oldest one.
TEST(HistoryRing, RecyclingAFullRingReusesTheOldestRowInPlace) {
  HistoryRows ring;
  ring.reserve(3);
  for (int i = 0; i < 3; ++i) ring.emplace_back().width = static_cast<std::uint64_t>(i);
  const ScrollbackRow* oldest = &ring.front();
  ScrollbackRow& newest = ring.recycle_front();
  EXPECT_EQ(&newest, oldest);
  EXPECT_EQ(&ring.back(), oldest);
  EXPECT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring.capacity(), 3u);
  EXPECT_EQ(ring.front().width, 1u);
}

}  // namespace
}  // namespace velbrin::vt
