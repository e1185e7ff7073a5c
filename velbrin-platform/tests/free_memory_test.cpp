#include "os/free_memory.h"

#include <gtest/gtest.h>
#include <malloc.h>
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

// Bytes the allocator holds in blocks with pages of their own.
std::size_t own_pages_bytes() { return mallinfo2().hblkhd; }

TEST(FreeMemory, LargeBlocksGetPagesOfTheirOwnEvenAfterOneWasFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer has an allocator of its own";
#endif
  keep_large_blocks_apart();
  struct Case {
    std::size_t bytes;
    bool own_pages;
  };
  // A pane's picture, taken again after the last one was freed; an output chunk below the bound.
  for (const Case& c :
       {Case{3 * kOwnPagesBytes, true}, Case{3 * kOwnPagesBytes, true}, Case{kOwnPagesBytes / 4, false}}) {
    const std::size_t before = own_pages_bytes();
    auto* bytes = static_cast<volatile char*>(std::malloc(c.bytes));
    ASSERT_NE(bytes, nullptr);
    bytes[0] = 1;
    const std::size_t gained = own_pages_bytes() - before;
    std::free(const_cast<char*>(bytes));
    if (c.own_pages) {
      EXPECT_GE(gained, c.bytes) << c.bytes << " bytes";
    } else {
      EXPECT_EQ(gained, 0u) << c.bytes << " bytes";
    }
  }
}

}  // namespace
}  // namespace velbrin::os
