#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/io_error.h"

namespace velbrin::os {

// A size-capped output buffer: a record that would pass its bound is refused while it is
// being produced, instead of after the whole text was built.
struct LimitedBuffer {
  std::string content;
  std::uint64_t cap = 0;
  bool overflowed = false;
};

inline constexpr std::string_view kLedgerSerializationLimit = "ledger serialization limit";

// Appends the whole slice or nothing; past the cap it sets `overflowed` and fails.
expected<void, IoError> limited_buffer_write(LimitedBuffer& buffer, std::string_view bytes);

// Writes every byte to the open descriptor, retrying interrupted and short writes.
expected<void, IoError> write_all_file(int fd, std::string_view bytes);

}  // namespace velbrin::os
