#include "app_qt/opaque_row_copy.h"

#include <algorithm>

#include "app_qt/byte_order.h"

namespace velbrin::app_qt {
namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;
// Pixels compared at once: a fixed count the compiler turns into a few vector compares, so the
// unchanged stretches of a row cost little to pass.
constexpr std::size_t kBlock = 16;

// A drawn word as the picture shows it.
struct BlueFirst {
  std::uint32_t operator()(std::uint32_t drawn) const { return drawn | kOpaque; }
};
struct RedFirst {
  std::uint32_t operator()(std::uint32_t drawn) const { return red_blue_swapped(drawn) | kOpaque; }
};

template <typename Shown>
bool block_same(const std::uint32_t* drawn, const std::uint32_t* shown, Shown as_shown) {
  std::uint32_t differs = 0;
  for (std::size_t i = 0; i < kBlock; ++i) differs |= as_shown(drawn[i]) ^ shown[i];
  return differs == 0;
}

template <typename Shown>
void copy_block(const std::uint32_t* __restrict drawn, std::uint32_t* __restrict shown, Shown as_shown) {
  for (std::size_t i = 0; i < kBlock; ++i) shown[i] = as_shown(drawn[i]);
}

// One pass over the row, the bytes put in the picture's order as they are compared and copied:
// swapped first in a pass of their own, a row read back would be gone over twice.
template <typename Shown>
RowColumns copy_changes(std::span<const std::uint32_t> drawn, std::span<std::uint32_t> shown,
                        Shown as_shown) {
  const std::size_t width = std::min(drawn.size(), shown.size());
  std::size_t first = 0;
  while (first + kBlock <= width && block_same(&drawn[first], &shown[first], as_shown)) first += kBlock;
  while (first < width && as_shown(drawn[first]) == shown[first]) ++first;
  if (first == width) return {};
  // The pixel at `first` differs, so neither scan below passes it.
  std::size_t end = width;
  while (end - first >= kBlock && block_same(&drawn[end - kBlock], &shown[end - kBlock], as_shown))
    end -= kBlock;
  while (as_shown(drawn[end - 1]) == shown[end - 1]) --end;
  // Whole blocks where it can: a row that streaming output changed is copied nearly whole.
  std::size_t x = first;
  for (; x + kBlock <= end; x += kBlock) copy_block(&drawn[x], &shown[x], as_shown);
  for (; x < end; ++x) shown[x] = as_shown(drawn[x]);
  return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
}

}  // namespace

RowColumns copy_opaque_changes(std::span<const std::uint32_t> drawn, std::span<std::uint32_t> shown,
                               DrawnOrder order) {
  return order == DrawnOrder::red_first ? copy_changes(drawn, shown, RedFirst{})
                                        : copy_changes(drawn, shown, BlueFirst{});
}

}  // namespace velbrin::app_qt
