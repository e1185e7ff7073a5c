#include "app_qt/opaque_row_copy.h"

#include <algorithm>

namespace velbrin::app_qt {
namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;
// Pixels compared at once: a fixed count the compiler turns into a few vector compares, so the
// unchanged stretches of a row cost little to pass.
constexpr std::size_t kBlock = 16;

bool same(std::uint32_t drawn, std::uint32_t shown) { return (drawn | kOpaque) == shown; }

bool block_same(const std::uint32_t* drawn, const std::uint32_t* shown) {
  std::uint32_t differs = 0;
  for (std::size_t i = 0; i < kBlock; ++i) differs |= (drawn[i] | kOpaque) ^ shown[i];
  return differs == 0;
}

void copy_block(const std::uint32_t* __restrict drawn, std::uint32_t* __restrict shown) {
  for (std::size_t i = 0; i < kBlock; ++i) shown[i] = drawn[i] | kOpaque;
}

}  // namespace

RowColumns copy_opaque_changes(std::span<const std::uint32_t> drawn, std::span<std::uint32_t> shown) {
  const std::size_t width = std::min(drawn.size(), shown.size());
  std::size_t first = 0;
  while (first + kBlock <= width && block_same(&drawn[first], &shown[first])) first += kBlock;
  while (first < width && same(drawn[first], shown[first])) ++first;
  if (first == width) return {};
  // The pixel at `first` differs, so neither scan below passes it.
  std::size_t end = width;
  while (end - first >= kBlock && block_same(&drawn[end - kBlock], &shown[end - kBlock])) end -= kBlock;
  while (same(drawn[end - 1], shown[end - 1])) --end;
  // Whole blocks where it can: a row that streaming output changed is copied nearly whole.
  std::size_t x = first;
  for (; x + kBlock <= end; x += kBlock) copy_block(&drawn[x], &shown[x]);
  for (; x < end; ++x) shown[x] = drawn[x] | kOpaque;
  return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
}

}  // namespace velbrin::app_qt
