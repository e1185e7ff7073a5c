#pragma once

// The allocator keeps what the program frees for its next allocations and gives back to the
// system only the end of its main heap, once that end is large: the pages freed in the middle of
// a heap (a new pane's start-up work, its GL context compiling shaders) stay resident for good.

#include <cstddef>

namespace velbrin::os {

// Hands every free page of every heap back to the system; for after a burst of allocations.
void release_free_memory();

// Blocks of at least this size get pages of their own (a pane's picture and framebuffer, a full
// history's rows, a whole frame read back), which go back to the system as each is freed. Below
// it: output chunks, which are freed and taken again all the time.
inline constexpr std::size_t kOwnPagesBytes = std::size_t{1} << 20;

// Keeps that bound for good. By default the allocator raises it to the largest block freed so
// far, so after a pane's picture was freed once the next ones are cut from the main heap, where
// the small blocks allocated around them keep their pages resident after they are freed.
void keep_large_blocks_apart();

}  // namespace velbrin::os
