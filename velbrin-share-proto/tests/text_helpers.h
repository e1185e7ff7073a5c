#pragma once

#include <string>
#include <string_view>

namespace velbrin::relay::testing {

// `count` copies of `fill` followed by `tail`.
inline std::string repeated(std::size_t count, char fill, std::string_view tail = {}) {
  std::string out;
  out.reserve(count + tail.size());
  out.resize(count, fill);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace velbrin::relay::testing
