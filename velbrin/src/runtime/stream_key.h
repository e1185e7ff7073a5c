#pragma once

// Subscription keys of the polling streams: every field of every input element, written so
// that different inputs never give the same key (texts carry their length).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrin::runtime {

class StreamKey {
 public:
  explicit StreamKey(std::string_view kind);

  StreamKey& number(std::uint64_t value);
  StreamKey& text(std::string_view value);
  StreamKey& flag(bool value);
  template <class T, class Write>
  StreamKey& optional(const std::optional<T>& value, Write write) {
    if (!value) {
      key_.append("~");
    } else {
      key_.append("+");
      write(*this, *value);
    }
    return *this;
  }
  // Opens a list of `count` elements (so neighbouring lists cannot run into each other).
  StreamKey& list(std::size_t count);

  std::string take() && { return std::move(key_); }

 private:
  std::string key_;
};

}  // namespace velbrin::runtime
