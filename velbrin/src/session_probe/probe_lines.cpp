/*
 * Cuts the probe's input into lines, refilling the reader whenever its buffer runs out. Each call
 * consumes through one line feed, so the next begins on a fresh line.
 */
#include "session_probe/probe_lines.h"

#include <algorithm>
#include <cerrno>

namespace velbrin::session_probe {

RequestRead read_request_line(agent_bridge_mcp::BufferedReader& reader, std::size_t limit) {
  RequestLine line;
  bool started = false;
  while (true) {
    if (reader.unread().empty()) {
      auto count = reader.refill();
      if (!count) {
        if (count.error() == std::errc::bad_file_descriptor) return EndOfRequests{};
        return RequestReadFailed{count.error()};
      }
      if (*count == 0) {
        if (!started) return EndOfRequests{};
        return line;
      }
    }
    const std::string_view unread = reader.unread();
    const std::size_t feed = unread.find('\n');
    const std::size_t taken = feed == std::string_view::npos ? unread.size() : feed + 1;
    started = true;
    if (!line.too_long) {
      // The line feed counts: with a limit of 4, "abc" and its feed fit, "abcd" and its feed do
      // not. The rest of a long line is still consumed, or it would be read as the next request.
      if (line.bytes.size() + taken > limit) {
        line.too_long = true;
        // Swapping frees the memory, which clear() would keep.
        std::string().swap(line.bytes);
      } else {
        line.bytes.append(unread.substr(0, taken));
      }
    }
    reader.consume(taken);
    if (feed != std::string_view::npos) return line;
  }
}

bool is_blank_request(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; });
}

}  // namespace velbrin::session_probe
