#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "vt/scrolled_rows.h"

namespace velbrin::vt {
namespace {

std::vector<std::uint16_t> items(const ScrolledRows<std::uint16_t>& rows) {
  return {rows.begin(), rows.end()};
}

// Rotations of the whole range (which slide the window, past the end of its storage and back)
// and of regions inside it, by one row and by several, up and down, with writes between them and
// copies: against a plain vector rotated with std::rotate.
TEST(ScrolledRows, RotatesLikeAVectorThroughManySlidesOfTheWindow) {
  std::mt19937 random(3);
  for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{40}}) {
    SCOPED_TRACE(::testing::Message() << size << " rows");
    ScrolledRows<std::uint16_t> rows;
    rows.assign(size, 0);
    std::vector<std::uint16_t> model(size, 0);
    std::uint16_t next = 1;
    for (int step = 0; step < 4000; ++step) {
      const unsigned op = random() % 100;
      const bool whole = random() % 3 != 0;
      const std::size_t top = whole ? 0 : random() % size;
      const std::size_t bottom = whole ? size - 1 : top + random() % (size - top);
      const std::size_t n = 1 + (random() % 4 == 0 ? random() % (bottom - top + 1) : 0);
      if (op < 50) {
        rows.rotate_up(top, bottom, n);
        std::rotate(model.begin() + top, model.begin() + top + n, model.begin() + bottom + 1);
      } else if (op < 60) {
        rows.rotate_down(top, bottom, n);
        std::rotate(model.begin() + top, model.begin() + bottom + 1 - n, model.begin() + bottom + 1);
      } else if (op < 98) {
        const std::size_t r = random() % size;
        rows[r] = next;
        model[r] = next++;
      } else {
        // Copies and moves keep their windows in their own storage.
        ScrolledRows<std::uint16_t> copy = rows;
        EXPECT_TRUE(copy == rows);
        const ScrolledRows<std::uint16_t> moved = std::move(copy);
        EXPECT_TRUE(copy.empty());
        rows.assign(size, 0);
        rows = moved;
      }
      ASSERT_EQ(items(rows), model) << "step " << step;
      ASSERT_EQ(rows.size(), size);
      ASSERT_EQ(rows.rows().data(), &rows[0]);
    }
  }
}

// Equal entries compare equal wherever each window stands in its storage.
TEST(ScrolledRows, ComparesByEntriesNotByWhereTheWindowStands) {
  ScrolledRows<std::uint16_t> slid;
  ScrolledRows<std::uint16_t> fresh;
  slid.assign(3, 7);
  fresh.assign(3, 7);
  slid.rotate_up(0, 2, 1);
  EXPECT_TRUE(slid == fresh);
  slid[1] = 8;
  EXPECT_FALSE(slid == fresh);
}

}  // namespace
}  // namespace velbrin::vt
