#pragma once

// The probe's request lines: one per line feed, kept up to a byte limit and discarded past it.

#include <cstddef>
#include <string>
#include <system_error>
#include <variant>

#include "agent_bridge_mcp/mcp_line.h"

namespace velbrin::session_probe {

// A line counted with its line feed keeps at most this many bytes.
inline constexpr std::size_t kRequestLineLimit = 65536;

struct RequestLine {
  std::string bytes;      // line feed included when there was one
  bool too_long = false;  // the bytes were dropped
};
struct EndOfRequests {};
struct RequestReadFailed {
  std::error_code error;
};
using RequestRead = std::variant<RequestLine, EndOfRequests, RequestReadFailed>;

// The next line; an unfinished last line is a line too. An input that is not open at all counts
// as ended.
RequestRead read_request_line(agent_bridge_mcp::BufferedReader& reader,
                              std::size_t limit = kRequestLineLimit);

// Whether the line holds only spaces, tabs, line feeds, form feeds and carriage returns.
bool is_blank_request(std::string_view line);

}  // namespace velbrin::session_probe
