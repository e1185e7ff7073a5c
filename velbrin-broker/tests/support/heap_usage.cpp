#include "tests/support/heap_usage.h"

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
// g++ ships no allocator interface header; the runtime exports the function all the same.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace velbrin::broker::testing {

std::uint64_t heap_bytes_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace velbrin::broker::testing
