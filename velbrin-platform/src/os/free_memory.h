#pragma once

// The allocator keeps what the program frees for its next allocations and gives back to the
// system only the end of its main heap, once that end is large: the pages freed in the middle of
// a heap (a new pane's start-up work, its GL context compiling shaders) stay resident for good.

namespace velbrin::os {

// Hands every free page of every heap back to the system; for after a burst of allocations.
void release_free_memory();

}  // namespace velbrin::os
