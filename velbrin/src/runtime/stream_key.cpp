#include "runtime/stream_key.h"

#include <fmt/format.h>

namespace velbrin::runtime {
namespace {

// Room for what most keys hold: a key is written after every step, and growing it a piece at a
// time moved it several times.
constexpr std::size_t kUsualKeyLength = 96;

// Keys are built after every step: numbers are written straight, not through a format string.
void append_number(std::string& key, std::uint64_t value) {
  const fmt::format_int digits(value);
  key.append(digits.data(), digits.size());
}

}  // namespace

StreamKey::StreamKey(std::string_view kind) {
  key_.reserve(kUsualKeyLength);
  key_.append("poll/").append(kind);
}

StreamKey& StreamKey::number(std::uint64_t value) {
  key_.push_back('/');
  append_number(key_, value);
  return *this;
}

StreamKey& StreamKey::text(std::string_view value) {
  key_.push_back('/');
  append_number(key_, value.size());
  key_.push_back(':');
  key_.append(value);
  return *this;
}

StreamKey& StreamKey::flag(bool value) {
  key_.append(value ? "/t" : "/f");
  return *this;
}

StreamKey& StreamKey::list(std::size_t count) {
  key_.append("/[");
  append_number(key_, count);
  key_.push_back(']');
  return *this;
}

}  // namespace velbrin::runtime
