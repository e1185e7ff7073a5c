#pragma once

// The host's output as the joiner's mirrored terminal takes it: in bounded slices, with the
// terminal's locks given up between them, so that the joiner's window, which waits for the
// screen lock to draw, waits for one slice at most however heavy the host's chunk is.

#include <cstddef>
#include <functional>
#include <span>

#include "session/terminal.h"

namespace velbrin::share_engine {

// Asked for the redraw a change of the mirrored terminal needs, as the terminal decided it.
using TerminalRedrawHook = std::function<void(session::RedrawClass)>;

// The most bytes parsed under one hold of the locks. On the largest grid a joiner takes, most
// sequences cost well under 10 µs a byte and the dearest (a repeat of the whole grid) about 100 µs,
// so a slice is done within a frame; slices this small cost plain text no throughput that can be
// measured.
inline constexpr std::size_t kMirroredOutputSlice = 64;

// Parses `bytes` into `terminal` slice by slice, asking `redraw` (may be empty) for what each
// slice needs. The screen left is the one the bytes leave fed at once: the parser carries a
// sequence or character cut by a slice's end over to the next.
void feed_mirrored_output(session::Terminal& terminal, std::span<const std::uint8_t> bytes,
                          const TerminalRedrawHook& redraw, std::size_t slice = kMirroredOutputSlice);

}  // namespace velbrin::share_engine
