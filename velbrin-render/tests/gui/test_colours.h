#pragma once

// Colours the pixel tests paint with, on whole bytes so that the target stores them exactly.

#include "test_frame.h"

namespace velbrin::testing_gl {

constexpr Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
constexpr Color kFg = rgb(235, 230, 217);
constexpr Color kBg = rgb(20, 23, 31);
constexpr Color kRed = rgb(230, 26, 26);
constexpr Color kOrange = rgb(255, 140, 0);

}  // namespace velbrin::testing_gl
