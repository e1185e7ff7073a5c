#include "os/free_memory.h"

#include <malloc.h>

namespace velbrin::os {

void release_free_memory() { malloc_trim(0); }

}  // namespace velbrin::os
