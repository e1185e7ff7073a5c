#include "agent_state/typed_input.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "agent_state/typed_line.h"
#include "base/unicode_text.h"

namespace velbrin::agent_state {
namespace {

constexpr char kEscape = 0x1B;
// Longer unfinished sequences are not kept for the next write.
constexpr std::size_t kLongestKept = 64;
// A key record repeats its character at most this often: more cannot stay in the line.
constexpr std::uint32_t kMostRepeats = kTypedLineChars;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Bytes of the UTF-8 character that `lead` starts; 0 when it starts none.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

// The length of the escape sequence that starts the text, 0 when the text ends inside it. A
// control sequence broken by a byte that cannot be in it ends before that byte.
std::size_t escape_length(std::string_view text) {
  if (text.size() < 2) return 0;
  if (text[1] == '[') {
    for (std::size_t at = 2; at < text.size(); ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (byte >= 0x40 && byte <= 0x7E) return at + 1;
      if (byte < 0x20 || byte > 0x3F) return at;
    }
    return 0;
  }
  if (text[1] == 'O') return text.size() < 3 ? 0 : 3;
  // Alt with a key: the escape and one character.
  const std::size_t length = 1 + std::max<std::size_t>(utf8_length(static_cast<unsigned char>(text[1])), 1);
  return text.size() < length ? 0 : length;
}

// The numbers of a control sequence's parameters; a missing or unreadable one is 0.
std::array<std::uint32_t, 6> parameters(std::string_view text) {
  std::array<std::uint32_t, 6> values{};
  for (std::uint32_t& value : values) {
    const std::size_t end = std::min(text.find(';'), text.size());
    std::from_chars(text.data(), text.data() + end, value);
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
  return values;
}

class Tracker {
 public:
  Tracker(TypedInputState& input, PromptTitleState& title, std::int64_t now)
      : input_(input), title_(title), now_(now) {}

  void feed(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (byte == kEscape) {
        const std::size_t length = escape_length(text.substr(at));
        if (length == 0) return keep(text.substr(at));
        if (text[at + 1] == '[') control_sequence(text.substr(at + 2, length - 2));
        at += length;
        continue;
      }
      const std::size_t length = utf8_length(byte);
      if (length == 0) {
        ++at;  // a stray continuation or invalid byte
        continue;
      }
      if (at + length > text.size()) {
        const bool cut_off =
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 1, text.end(),
                        [](char c) { return is_continuation(static_cast<unsigned char>(c)); });
        if (cut_off) return keep(text.substr(at));
        ++at;
        continue;
      }
      std::size_t decoded = 1;
      const char32_t c = utf8_decode_at(text, at, decoded);
      if (decoded != length) {
        ++at;  // malformed
        continue;
      }
      character(c);
      at += length;
    }
  }

 private:
  void keep(std::string_view rest) {
    if (rest.size() <= kLongestKept) input_.partial.assign(rest);
  }

  void character(char32_t c) {
    if (c == 0x0C) {
      input_.line.clear();
    } else if ((c == '\r' || c == '\n') && !input_.in_paste) {
      // Enter sends CR; a lone LF is a line break the agent keeps in its input.
      if (c == '\r') commit_typed_line(input_, title_, now_);
    } else {
      edit_typed_line(input_.line, c);
    }
  }

  // `body`: parameters, intermediates and the final byte.
  void control_sequence(std::string_view body) {
    if (body.empty()) return;
    const char final_byte = body.back();
    if (final_byte < 0x40 || final_byte > 0x7E) return;  // broken off by a byte it cannot hold
    const std::string_view params = body.substr(0, body.size() - 1);
    if (final_byte == '~' && params == "200") input_.in_paste = true;
    if (final_byte == '~' && params == "201") input_.in_paste = false;
    if (final_byte == '_') key_record(parameters(params));
  }

  // Virtual key, scan code, character (a UTF-16 unit), key down, control state, repeat count.
  void key_record(const std::array<std::uint32_t, 6>& record) {
    const std::uint32_t unit = record[2];
    if (record[3] != 1 || unit == 0 || unit > 0xFFFF) return;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      input_.high_surrogate = static_cast<char16_t>(unit);
      return;
    }
    char32_t c = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (input_.high_surrogate == 0) return;
      c = 0x10000 + ((static_cast<char32_t>(input_.high_surrogate) - 0xD800) << 10) + (unit - 0xDC00);
    }
    input_.high_surrogate = 0;
    const std::uint32_t repeats = std::clamp<std::uint32_t>(record[5], 1, kMostRepeats);
    for (std::uint32_t i = 0; i < repeats; ++i) character(c);
  }

  TypedInputState& input_;
  PromptTitleState& title_;
  std::int64_t now_;
};

}  // namespace

void track_typed_input(TypedInputState& input, PromptTitleState& title, std::string_view bytes,
                       std::int64_t now) {
  Tracker tracker(input, title, now);
  if (input.partial.empty()) return tracker.feed(bytes);
  // An escape alone at the end of the last write was the Escape key unless this write goes on
  // with a sequence.
  if (input.partial.size() == 1 && input.partial[0] == kEscape && !bytes.empty() && bytes[0] != '[' &&
      bytes[0] != 'O')
    input.partial.clear();
  std::string joined = std::exchange(input.partial, {});
  joined.append(bytes);
  tracker.feed(joined);
}

void commit_typed_line(TypedInputState& input, PromptTitleState& title, std::int64_t now) {
  const std::string line = std::exchange(input.line, {});
  const std::string_view text = trim_unicode_white_space(line);
  if (text.empty()) return;
  title.superseded.clear();
  for (std::optional<std::string>* old : {&title.shown, &title.candidate}) {
    if (!*old) continue;
    title.superseded.push_back(**old);
    title.history.push_back(std::move(**old));
    old->reset();
  }
  if (title.history.size() > kTitleHistory)
    title.history.erase(title.history.begin(),
                        title.history.end() - static_cast<std::ptrdiff_t>(kTitleHistory));
  title.pending = std::string(text);
  title.pending_stamp = now;
  title.pending_set = true;
}

}  // namespace velbrin::agent_state
