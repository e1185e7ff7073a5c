#pragma once

// The one spelling of "a value or an error" used across the codebase.
#include <tl/expected.hpp>

namespace velbrin {

template <class T, class E>
using expected = tl::expected<T, E>;

template <class E>
using unexpected = tl::unexpected<E>;

template <class E>
[[nodiscard]] auto fail(E&& error) {
  return tl::make_unexpected(std::forward<E>(error));
}

}  // namespace velbrin
