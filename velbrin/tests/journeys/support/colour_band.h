#pragma once

// Where a colour a pane's program painted lies on screen: for journeys that compare the grid a
// program was told with the grid the user sees.

#include <algorithm>
#include <cstdlib>

#include "journey.h"

namespace velbrin::journeys {

// The smallest rectangle holding every pixel of the colour, and how many there are.
struct Band {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive
  int bottom = -1;
  int pixels = 0;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

inline Band band_of(const Shot& shot, unsigned char r, unsigned char g, unsigned char b) {
  Band band{shot.width, shot.height, -1, -1, 0};
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned char* pixel = shot.at(x, y);
      if (std::abs(pixel[0] - r) > 8 || std::abs(pixel[1] - g) > 8 || std::abs(pixel[2] - b) > 8) continue;
      band.left = std::min(band.left, x);
      band.top = std::min(band.top, y);
      band.right = std::max(band.right, x);
      band.bottom = std::max(band.bottom, y);
      ++band.pixels;
    }
  }
  return band;
}

// One whole row of `columns` cells filled with the colour: a solid rectangle less than two cells
// tall.
inline bool one_solid_row(const Band& band, int columns) {
  if (band.pixels == 0 || columns <= 0) return false;
  const int cell_width = band.width() / columns;
  return band.pixels >= band.width() * band.height() * 9 / 10 && band.height() < 3 * std::max(cell_width, 4);
}

}  // namespace velbrin::journeys
