#pragma once

// Keeps a pane's instance buffer in the row layout (see RowLayout): rows whose version changed
// are written in place, and the whole buffer only when a row outgrows its room or the row
// count changes.

#include "gpu/pane_entry.h"

namespace velbrin::gpu {

// Writes `rows` behind `lead` (the surface background, or an empty quad).
void write_row_layout(PaneGpuEntry& entry, PaneGpuBackend& backend, const cell::FrameRows& rows,
                      const Quad& lead);

// An instance that draws nothing.
inline Quad empty_quad() { return Quad{}; }

}  // namespace velbrin::gpu
