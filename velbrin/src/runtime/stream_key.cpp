#include "runtime/stream_key.h"

#include <fmt/format.h>

namespace velbrin::runtime {

StreamKey::StreamKey(std::string_view kind) : key_(fmt::format("poll/{}", kind)) {}

StreamKey& StreamKey::number(std::uint64_t value) {
  fmt::format_to(std::back_inserter(key_), "/{}", value);
  return *this;
}

StreamKey& StreamKey::text(std::string_view value) {
  fmt::format_to(std::back_inserter(key_), "/{}:", value.size());
  key_.append(value);
  return *this;
}

StreamKey& StreamKey::flag(bool value) {
  key_.append(value ? "/t" : "/f");
  return *this;
}

StreamKey& StreamKey::list(std::size_t count) {
  fmt::format_to(std::back_inserter(key_), "/[{}]", count);
  return *this;
}

}  // namespace velbrin::runtime
