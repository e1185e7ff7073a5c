#include "os/free_memory.h"

#include <malloc.h>

namespace velbrin::os {

void release_free_memory() { malloc_trim(0); }

void keep_large_blocks_apart() { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesBytes)); }

}  // namespace velbrin::os
