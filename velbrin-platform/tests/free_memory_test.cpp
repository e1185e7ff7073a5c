#include "os/free_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace velbrin::os {
namespace {

long resident_kib() {
  long size = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(FreeMemory, PagesFreedInTheMiddleOfTheHeapGoBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
#endif
  // Blocks small enough for the heap, each page touched; every eighth one stays, so the freed ones
  // lie between blocks in use and the allocator cannot give them back by itself.
  constexpr std::size_t kBlock = 16 * 1024;
  constexpr std::size_t kBlocks = 2048;  // 32 MiB
  std::vector<void*> kept;
  std::vector<void*> freed;
  for (std::size_t i = 0; i < kBlocks; ++i) {
    auto* bytes = static_cast<volatile char*>(std::malloc(kBlock));
    ASSERT_NE(bytes, nullptr);
    for (std::size_t at = 0; at < kBlock; at += 1024) bytes[at] = 1;
    (i % 8 == 7 ? kept : freed).push_back(const_cast<char*>(bytes));
  }
  for (void* block : freed) std::free(block);
  const long before = resident_kib();
  release_free_memory();
  const long after = resident_kib();
  // 28 MiB were freed in holes of 112 KiB: all but the pages at their edges go.
  EXPECT_GT(before - after, 20 * 1024) << "resident " << before << " KiB before, " << after << " after";
  for (void* block : kept) std::free(block);
}

}  // namespace
}  // namespace velbrin::os
