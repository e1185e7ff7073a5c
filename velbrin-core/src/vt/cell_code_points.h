#pragma once

// The code points a history row stores for its cells, four cells at a time. Built for the
// baseline instruction set and for CPUs with AVX2, whose wide vectors (blends within each half)
// gather eight cells' characters and widths at a time; both write the same code points, and
// store_cell_code_points takes the one the CPU runs best.

#include <span>

#include "vt/screen.h"

namespace velbrin::vt {

// Writes the code point of each cell of `cells`, whose pairs are whole, into `points`: so each
// cell maps on its own, a left half to its character with kWideLeft, a right half (character 0)
// to kWideLeft alone. Returns the code points or'ed together.
char32_t store_cell_code_points(std::span<const Cell> cells, char32_t* points);

// The builds store_cell_code_points chooses from, for tests that compare them.
char32_t store_cell_code_points_baseline(std::span<const Cell> cells, char32_t* points);
// Whether this CPU runs store_cell_code_points_avx2, which must not be called where it does not
// (off x86-64 it is the baseline build).
bool cell_code_points_avx2_available();
char32_t store_cell_code_points_avx2(std::span<const Cell> cells, char32_t* points);

}  // namespace velbrin::vt
