#include "diagnostics/no_interactive_input.h"

#include <algorithm>

namespace velbrin::diagnostics {
namespace {

IoError no_input() { return IoError{IoErrorKind::other, std::string(kNoInteractiveInputText)}; }

}  // namespace

IoResult<std::size_t> NoInteractiveInput::write(std::span<const std::byte>) const { return fail(no_input()); }

IoResult<std::size_t> NoInteractiveInput::write_vectored(std::span<const std::span<const std::byte>>) const {
  return fail(no_input());
}

IoResult<void> NoInteractiveInput::flush() const { return {}; }

IoResult<void> NoInteractiveInput::write_all(std::span<const std::byte> bytes) const {
  if (bytes.empty()) return {};
  return fail(no_input());
}

IoResult<void> NoInteractiveInput::write_all_vectored(
    std::span<const std::span<const std::byte>> buffers) const {
  if (std::all_of(buffers.begin(), buffers.end(), [](auto buffer) { return buffer.empty(); })) return {};
  return fail(no_input());
}

IoResult<void> NoInteractiveInput::write_formatted(std::string_view produced) const {
  if (produced.empty()) return {};
  return fail(no_input());
}

}  // namespace velbrin::diagnostics
