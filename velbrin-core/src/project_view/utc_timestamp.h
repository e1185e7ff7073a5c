#pragma once

// RFC 3339 UTC times as the agents write them ("2025-05-01T12:34:56.789Z"), read as Unix
// milliseconds. Offsets other than Z and instants before 1970 are not read.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velbrin::project_view {

std::optional<std::int64_t> parse_utc_timestamp(std::string_view text);

// The same number; kept as its own name for callers that store milliseconds.
inline std::optional<std::int64_t> utc_timestamp_ms(std::string_view text) {
  return parse_utc_timestamp(text);
}

// The time of the first "timestamp":"…" member of a JSON line.
std::optional<std::int64_t> line_timestamp(std::string_view line);

}  // namespace velbrin::project_view
