#pragma once

// A release's publication date: read from the manifest's RFC 3339 text and shown as
// "2025-06-01 12:00:00.5 +02:00:00".

#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::self_update {

struct ReleaseDate {
  int year = 0;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::uint32_t nanosecond = 0;
  int offset_seconds = 0;  // east of UTC
  friend bool operator==(const ReleaseDate&, const ReleaseDate&) = default;
};

expected<ReleaseDate, std::string> parse_release_date(std::string_view text);

std::string format_release_date(const ReleaseDate& date);

}  // namespace velbrin::self_update
