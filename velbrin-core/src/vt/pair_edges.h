#pragma once

// Keeping wide pairs and cluster continuations whole where a row's cells are replaced from one
// column on: at the cursor, at a margin, at the end of a span blanked.

#include <cstddef>
#include <span>

#include "vt/screen.h"

namespace velbrin::vt {

// A blank in the cell's own colours, which a broken pair or an orphaned continuation leaves.
Cell orphan_blank(const Cell& cell);

// Whether a continuation after `before` continues the cluster it ends: `before` is a continuation
// or the right half of a cluster's pair, whose left half is `before_that` (none at the row's start).
bool continues_cluster(const Cell& before, const Cell* before_that);

// Keeps wide pairs whole across the boundary between columns c - 1 and c: a right half without
// its left half, or a left half without its right half, becomes a blank in its own colours, and
// so do the continuations of a cluster no longer before them.
void fix_pair_edge(std::span<Cell> row, std::size_t c);

// A wide pair across the boundary between columns c - 1 and c becomes two blanks in its own
// colours, before cells on one side of the boundary are replaced.
void split_pair_across(std::span<Cell> row, std::size_t c);

}  // namespace velbrin::vt
