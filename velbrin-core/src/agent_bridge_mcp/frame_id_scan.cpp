/*
 * A state machine fed one byte at a time, so a message may be split anywhere between calls. It
 * tracks strings, escapes and nesting depth, reads member names at depth 1 only, and copies the
 * value that follows the name "id" until a comma or brace at that depth ends it. Memory stays
 * bounded however long the message is.
 */
#include "agent_bridge_mcp/frame_id_scan.h"

namespace velbrin::agent_bridge_mcp {

namespace {

// Well past the longest id text either server accepts (128 bytes, escaped) and any integer.
constexpr std::size_t kIdCaptureLimit = 1024;
constexpr std::size_t kKeyKeepLimit = 4;

bool white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void FrameIdScanner::feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (done_) return;
    step(c);
  }
}

void FrameIdScanner::end_capture() {
  done_ = true;
  // Storing stops at one byte past the limit, so a size of 1025 marks a value that was cut short
  // and must not be parsed.
  if (capture_.size() > kIdCaptureLimit) return;
  auto value = nlohmann::json::parse(capture_, nullptr, false);
  if (!value.is_discarded()) id_ = std::move(value);
}

void FrameIdScanner::step(char c) {
  if (in_string_) {
    if (capturing_ && capture_.size() <= kIdCaptureLimit) capture_.push_back(c);
    if (escaped_) {
      escaped_ = false;
      // Five characters also fill the key buffer, so nothing more is added to it.
      if (reading_key_) key_.assign(kKeyKeepLimit + 1, '\\');  // an escaped name is never the plain "id"
    } else if (c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      in_string_ = false;
      if (reading_key_) {
        reading_key_ = false;
        key_is_id_ = key_ == "id";
        expect_ = Expect::colon;
      }
    } else if (reading_key_ && key_.size() <= kKeyKeepLimit) {
      key_.push_back(c);
    }
    return;
  }
  if (depth_ == 0) {
    if (white(c)) return;
    if (c != '{') {
      done_ = true;
      return;
    }
    depth_ = 1;
    expect_ = Expect::key;
    return;
  }
  // Checked before the byte is stored: in {"id":7,"x":1} the comma ends the capture with "7"
  // alone. Commas and braces inside a nested value have a greater depth and are copied.
  if (capturing_ && depth_ == 1 && (c == ',' || c == '}')) return end_capture();
  if (capturing_ && capture_.size() <= kIdCaptureLimit) capture_.push_back(c);
  switch (c) {
    case '"':
      in_string_ = true;
      if (depth_ == 1 && expect_ == Expect::key) {
        reading_key_ = true;
        key_.clear();
      }
      return;
    case '{':
    case '[':
      ++depth_;
      return;
    case '}':
    case ']':
      if (--depth_ == 0) done_ = true;
      return;
    case ':':
      if (depth_ == 1 && expect_ == Expect::colon) {
        expect_ = Expect::value;
        if (key_is_id_) {
          capturing_ = true;
          capture_.clear();
        }
      }
      return;
    case ',':
      if (depth_ == 1) expect_ = Expect::key;
      return;
    default:
      return;
  }
}

}  // namespace velbrin::agent_bridge_mcp
