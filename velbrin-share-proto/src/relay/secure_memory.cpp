/*
 * Zeros a buffer with sodium_memzero, skipping null pointers and empty ranges.
 */
#include "relay/secure_memory.h"

#include <sodium.h>

namespace velbrin::relay {

void wipe_memory(void* data, std::size_t size) {
  if (data != nullptr && size > 0) sodium_memzero(data, size);
}

}  // namespace velbrin::relay
