/*
 * Turns a byte source into bounded lines and lines into JSON values. The read functions at the end
 * supply bytes to BufferedReader, read_mcp_line takes lines from it, and parse_mcp_value checks
 * nesting before it parses. Bytes after a line's LF stay in the reader, so successive calls must
 * share the same one.
 */
#include "agent_bridge_mcp/mcp_line.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <nlohmann/json.hpp>

#include "agent_bridge_mcp/frame_id_scan.h"

namespace velbrin::agent_bridge_mcp {

// At least one byte of room, since an empty span would make a read return 0, which means end of
// input.
BufferedReader::BufferedReader(ReadFn read, std::size_t capacity)
    : read_(std::move(read)), buffer_(std::max<std::size_t>(capacity, 1)) {}

void BufferedReader::preload(std::string_view bytes) {
  // Grows the buffer rather than dropping bytes: with capacity 4 and 10 bytes to preload it
  // becomes 10, and later refills use the larger size.
  if (bytes.size() > buffer_.size() - filled_) buffer_.resize(filled_ + bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(filled_));
  filled_ += bytes.size();
}

// Overwrites the buffer from its start, so it may be called only when nothing is unread. After a
// failure the buffer counts as empty.
expected<std::size_t, std::error_code> BufferedReader::refill() {
  position_ = 0;
  filled_ = 0;
  auto count = read_(std::span<char>(buffer_));
  if (!count) return count;
  filled_ = std::min(*count, buffer_.size());
  return filled_;
}

McpLine read_mcp_line(BufferedReader& reader, UnfinishedLine unfinished, std::size_t limit) {
  std::string collected;
  std::optional<FrameIdScanner> overflow;  // set once the line is past the bound
  for (;;) {
    if (reader.unread().empty()) {
      auto count = reader.refill();
      if (!count) return McpReadFailed{count.error()};
      if (*count == 0) {
        if (collected.empty() && !overflow) return McpEndOfInput{};
        if (overflow) return McpLineTooLong{overflow->id()};
        // An unfinished line within the bound carries no id, as the scanner runs only for lines
        // past it.
        if (unfinished == UnfinishedLine::too_long) return McpLineTooLong{};
        return McpLineText{std::move(collected)};
      }
    }
    auto unread = reader.unread();
    auto lf = unread.find('\n');
    std::size_t taken = lf == std::string_view::npos ? unread.size() : lf + 1;
    // The check comes before the append, so the kept text never exceeds the limit. With a limit of
    // 8, 6 bytes kept and 3 more taken make 9, and the line overflows.
    if (!overflow && collected.size() + taken > limit) {
      overflow.emplace();
      // The scanner has to see the line from its first byte, so the kept part goes in before it is
      // dropped.
      overflow->feed(collected);
      collected.clear();
      collected.shrink_to_fit();
    }
    if (overflow)
      overflow->feed(unread.substr(0, taken));
    else
      collected.append(unread.substr(0, taken));
    reader.consume(taken);
    if (lf != std::string_view::npos) {
      if (overflow) return McpLineTooLong{overflow->id()};
      return McpLineText{std::move(collected)};
    }
  }
}

// An empty text counts as blank as well.
bool is_blank_line(std::string_view bytes) {
  return std::ranges::all_of(
      bytes, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; });
}

namespace {

// Deepest array/object nesting of a JSON text, strings skipped; stops counting past `limit`.
bool nesting_within(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 128 the 129th open bracket fails at once.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::optional<nlohmann::json> parse_mcp_value(std::string_view text) {
  // Runs first so that deeply nested input never reaches the parser.
  if (!nesting_within(text, kMcpNestingLimit)) return std::nullopt;
  // The strict parse refuses anything but JSON white space after the value.
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

namespace {

// Keeps one request within INT_MAX bytes; a shorter read is fine, as the caller refills again.
std::size_t clamp_request(std::size_t size) { return std::min<std::size_t>(size, INT_MAX); }

}  // namespace

// The descriptor is only borrowed: it must stay open while the returned function is in use, and
// nothing here closes it.
BufferedReader::ReadFn fd_read_source(int fd) {
  return [fd](std::span<char> into) -> expected<std::size_t, std::error_code> {
    for (;;) {
      auto count = ::read(fd, into.data(), clamp_request(into.size()));
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) return fail(std::error_code(errno, std::system_category()));
    }
  };
}

BufferedReader::ReadFn socket_read_source(int fd) {
  return [fd](std::span<char> into) -> expected<std::size_t, std::error_code> {
    for (;;) {
      auto count = ::recv(fd, into.data(), clamp_request(into.size()), 0);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno == EINTR) continue;
      // A connection that is reset or no longer connected ends the input like an orderly close, so
      // read_mcp_line does not report McpReadFailed for it.
      if (errno == ESHUTDOWN || errno == ENOTCONN || errno == ECONNRESET || errno == EPIPE) return 0;
      return fail(std::error_code(errno, std::system_category()));
    }
  };
}

}  // namespace velbrin::agent_bridge_mcp
