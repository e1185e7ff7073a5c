#pragma once

// A file's bytes seen through a read-only mapping: checking a download of any size needs no copy
// of it in memory.

#include <cstdint>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::self_update {

class MappedFile {
 public:
  // The first `size` bytes of the open file `fd`.
  static IoResult<MappedFile> map(int fd, std::uint64_t size);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  ~MappedFile();

  std::string_view bytes() const { return {static_cast<const char*>(address_), size_}; }

 private:
  MappedFile(void* address, std::size_t size) : address_(address), size_(size) {}
  void* address_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace velbrin::self_update
