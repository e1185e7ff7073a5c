#pragma once

// The input writer of task sessions that have no interactive standard input: writing fails,
// flushing and writing nothing succeed.

#include <span>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::diagnostics {

inline constexpr std::string_view kNoInteractiveInputText =
    "this Velbrin task session has no interactive stdin";

class NoInteractiveInput {
 public:
  IoResult<std::size_t> write(std::span<const std::byte> bytes) const;
  IoResult<std::size_t> write_vectored(std::span<const std::span<const std::byte>> buffers) const;
  IoResult<void> flush() const;
  IoResult<void> write_all(std::span<const std::byte> bytes) const;
  IoResult<void> write_all_vectored(std::span<const std::span<const std::byte>> buffers) const;
  // A formatted write, given the text the formatting produced.
  IoResult<void> write_formatted(std::string_view produced) const;
};

}  // namespace velbrin::diagnostics
