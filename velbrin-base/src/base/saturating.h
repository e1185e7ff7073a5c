#pragma once

// Sums of counters and times that stop at the type's limits instead of wrapping.

#include <limits>
#include <type_traits>

namespace velbrin {

// Any integer type with limits, 128-bit ones included (strict C++ does not count those as
// integral).
template <class T>
concept SaturatingInteger = std::numeric_limits<T>::is_integer;

// a + b, or the nearest limit of T when the sum does not fit; T comes from `a` alone.
template <SaturatingInteger T>
constexpr T saturating_add(T a, std::type_identity_t<T> b) {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace velbrin
