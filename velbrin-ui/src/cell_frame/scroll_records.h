#pragma once

// The screen's recent whole-row scrolls as the renderer reads them: with them a frame whose
// output scrolled can keep the rows it already drew and move them, instead of comparing every
// row afresh.

#include <cstdint>
#include <vector>

#include "gpu/retained_surface.h"
#include "vt/screen.h"

namespace velbrin::cell_frame {

struct FrameScrolls {
  std::vector<gpu::ScrollRecord> records;  // oldest first
  std::uint64_t first_sequence = 0;        // records up to this one may have been dropped
  std::uint64_t last_sequence = 0;
  std::uint8_t valid = 0;   // zero: the records say nothing about what the frame shows
  std::uint8_t screen = 0;  // 1 while the alternate screen is shown
};

// A view scrolled back into history shows fixed lines while output scrolls, so the records are
// only given for a view at the bottom.
FrameScrolls frame_scrolls(const vt::TerminalScreen& screen, std::uint64_t scroll_offset);

}  // namespace velbrin::cell_frame
