#pragma once

// One MCP message per LF-terminated line, read under a hard size bound.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/expected.h"

namespace velbrin::agent_bridge_mcp {

// A line counted with its LF holds at most this many bytes: room for the largest tool call the
// schemas admit (execute arguments of 256 KiB, every character escaped).
inline constexpr std::size_t kMcpFrameLimit = 2 * 1024 * 1024;
inline constexpr std::size_t kMcpNestingLimit = 128;

// A buffer with a read position and a fill level over an underlying reader. One refill is one
// call of the reader; 0 bytes means end of input.
class BufferedReader {
 public:
  using ReadFn = std::function<expected<std::size_t, std::error_code>(std::span<char>)>;

  BufferedReader(ReadFn read, std::size_t capacity);

  // Bytes received before the reader took over (they are consumed first).
  void preload(std::string_view bytes);

  std::string_view unread() const { return {buffer_.data() + position_, filled_ - position_}; }
  void consume(std::size_t count) { position_ += count; }
  expected<std::size_t, std::error_code> refill();

 private:
  ReadFn read_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

struct McpLineText {
  std::string bytes;  // LF included
};
// The line's top-level "id", when it could be read from the bytes that passed.
struct McpLineTooLong {
  std::optional<nlohmann::json> id;
};
struct McpEndOfInput {};
struct McpReadFailed {
  std::error_code error;
};
using McpLine = std::variant<McpLineText, McpLineTooLong, McpEndOfInput, McpReadFailed>;

// What a last line that input ended before its LF is taken for.
enum class UnfinishedLine : std::uint8_t { too_long, text };

// Over-long lines are consumed through their LF without keeping their bytes; an unfinished last
// line is reported like an over-long one, or as its text when it fits and `unfinished` says so.
McpLine read_mcp_line(BufferedReader& reader, UnfinishedLine unfinished = UnfinishedLine::too_long,
                      std::size_t limit = kMcpFrameLimit);

// Whether a line holds only spaces, tabs, line feeds, form feeds and carriage returns.
bool is_blank_line(std::string_view bytes);

// Exactly one JSON value (nesting at most 128 levels), followed only by space, tab, CR or LF.
std::optional<nlohmann::json> parse_mcp_value(std::string_view text);

// Readers over a plain descriptor (standard input) and over a connected socket, where a receive
// on a shut-down socket counts as end of input.
BufferedReader::ReadFn fd_read_source(int fd);
BufferedReader::ReadFn socket_read_source(int fd);

}  // namespace velbrin::agent_bridge_mcp
