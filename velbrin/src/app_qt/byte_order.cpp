#include "app_qt/byte_order.h"

namespace velbrin::app_qt {
namespace {

// A fixed count the compiler turns into a few vector shifts and masks.
constexpr std::size_t kBlock = 16;

void swap_block(std::uint32_t* pixels) {
  for (std::size_t i = 0; i < kBlock; ++i) pixels[i] = red_blue_swapped(pixels[i]);
}

}  // namespace

void red_blue_swap(std::span<std::uint32_t> pixels) {
  std::size_t x = 0;
  for (; x + kBlock <= pixels.size(); x += kBlock) swap_block(&pixels[x]);
  for (; x < pixels.size(); ++x) pixels[x] = red_blue_swapped(pixels[x]);
}

}  // namespace velbrin::app_qt
