#include "self_update/mapped_file.h"

#include <sys/mman.h>

#include <cerrno>
#include <utility>

namespace velbrin::self_update {

IoResult<MappedFile> MappedFile::map(int fd, std::uint64_t size) {
  // An empty file cannot be mapped; it has no bytes to show either.
  if (size == 0) return MappedFile(nullptr, 0);
  void* address = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) return fail(io_error_from_errno(errno, "map"));
  return MappedFile(address, static_cast<std::size_t>(size));
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : address_(std::exchange(other.address_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile::~MappedFile() {
  if (address_ != nullptr) ::munmap(address_, size_);
}

}  // namespace velbrin::self_update
