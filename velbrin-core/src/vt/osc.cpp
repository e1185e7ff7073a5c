/*
 * Takes one operating system command apart: the text before the first ";" is the command number,
 * the rest the argument, handed to the handler for that number. Colour and clipboard queries are
 * answered through `send_reply`; the other commands change the screen's title, current link or
 * prompt marks, or pass decoded text to the clipboard callback. The handlers work on views into
 * the dispatched text, which must outlive the call. A number with no handler has no effect beyond
 * ending the repeatable character.
 */
#include "vt/osc.h"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

#include "base/utf8.h"
#include "vt/control.h"
#include "vt/hyperlinks.h"

namespace velbrin::vt {
namespace {

// Unsigned 32-bit decimal with an optional leading "+"; nothing for anything else.
std::optional<std::uint32_t> parse_command_number(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `from_chars` stops at the first character that is no digit, so "4x" is refused by the end
  // check and a value past 32 bits by the error.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parse_exit_code(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    // `from_chars` reads a minus sign itself, so without this "+-5" would pass as -5.
    if (text.starts_with('-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Each 8-bit channel is written twice to make the 16-bit one of the reply: 0x5f becomes "5f5f", so
// 0xff maps to the full "ffff".
std::string color_reply(std::string_view prefix, Rgb color) {
  return fmt::format("\x1b]{};rgb:{:02x}{:02x}/{:02x}{:02x}/{:02x}{:02x}\x1b\\", prefix, color.r, color.r,
                     color.g, color.g, color.b, color.b);
}

// Walks "index;spec" pairs, answering each "?" on its own: "1;?;2;?" sends two replies. Other
// specs are passed over and leave the palette as it is. A malformed index ends the walk, but
// replies already sent stand.
void palette_queries(TerminalScreen& screen, std::string_view arg) {
  std::size_t pos = 0;
  while (true) {
    const std::size_t digits_start = pos;
    std::uint32_t index = 0;
    while (pos < arg.size() && arg[pos] >= '0' && arg[pos] <= '9') {
      // The cap keeps a long number from wrapping round into 0-255; once at 1000 it stays there,
      // and the range check below refuses it.
      index = std::min<std::uint32_t>(index * 10 + static_cast<std::uint32_t>(arg[pos] - '0'), 1000);
      ++pos;
    }
    if (pos == digits_start || pos >= arg.size() || arg[pos] != ';' || index > 255) return;
    ++pos;
    const std::size_t spec_end = std::min(arg.find(';', pos), arg.size());
    if (arg.substr(pos, spec_end - pos) == "?") {
      send_reply(screen, color_reply(fmt::format("4;{}", index),
                                     indexed_color(screen, static_cast<std::uint8_t>(index))));
    }
    if (spec_end >= arg.size()) return;
    pos = spec_end + 1;
  }
}

void hyperlink(TerminalScreen& screen, std::string_view arg) {
  const std::size_t split = arg.find(';');
  // An empty URI closes the link; link 0 stands for none. Splitting at the first ";" leaves any
  // later ones in the URI.
  if (split == std::string_view::npos || split + 1 == arg.size()) {
    screen.current_link = 0;
    return;
  }
  const std::string_view params = arg.substr(0, split);
  const std::string_view uri = arg.substr(split + 1);
  std::string_view id;
  // The parameters are separated by ":". After the last one `end` is the size, so `start` passes
  // it and the loop ends.
  for (std::size_t start = 0; start <= params.size();) {
    const std::size_t end = std::min(params.find(':', start), params.size());
    const std::string_view param = params.substr(start, end - start);
    if (param.starts_with("id=")) {
      id = param.substr(3);
      break;
    }
    start = end + 1;
  }
  if (!id.empty()) {
    if (const std::uint32_t entry = find_hyperlink_id(screen, id); entry != 0) {
      screen.current_link = entry;
      return;
    }
  }
  screen.current_link = add_hyperlink(screen, id, uri);
}

void clipboard(TerminalScreen& screen, std::string_view arg) {
  const std::size_t split = arg.find(';');
  if (split == std::string_view::npos) return;
  const std::string_view data = arg.substr(split + 1);
  if (data == "?") {
    // A query gets an empty answer, so the clipboard's contents are never sent to the child.
    send_reply(screen, "\x1b]52;;\x1b\\");
    return;
  }
  const auto text = decode_osc52_base64(data);
  // Text is handed on whole or not at all: one bad character or ill-formed UTF-8 drops the lot.
  if (!text || !is_valid_utf8(*text)) return;
  if (screen.clipboard_callback) screen.clipboard_callback(*text);
}

void prompt_mark(TerminalScreen& screen, std::string_view arg) {
  if (arg.empty()) return;
  PromptMark mark;
  switch (arg[0]) {
    case 'A':
      mark.kind = PromptMarkKind::PromptStart;
      break;
    case 'B':
      mark.kind = PromptMarkKind::CommandStart;
      break;
    case 'C':
      mark.kind = PromptMarkKind::OutputStart;
      break;
    case 'D':
      mark.kind = PromptMarkKind::CommandFinished;
      break;
    default:
      return;
  }
  if (mark.kind == PromptMarkKind::CommandFinished && arg.size() > 1 && arg[1] == ';') {
    const std::string_view rest = arg.substr(2);
    // Takes the code up to the next ";": "D;1;x" gives 1, while "D;" leaves it unset.
    mark.exit_code = parse_exit_code(rest.substr(0, rest.find(';')));
  }
  const ScreenGrid& grid = screen.active_grid();
  mark.row = grid.row;
  mark.col = grid.col;
  auto& marks = screen.prompt_marks;
  if (marks.size() >= kMaxPromptMarks)
    marks.erase(marks.begin(), marks.begin() + (marks.size() - kMaxPromptMarks + 1));
  marks.push_back(mark);
}

}  // namespace

Rgb indexed_color(const TerminalScreen& screen, std::uint8_t index) {
  if (index < 16) return screen.palette[index];
  if (index >= 232) {
    // Greys run from 8 at index 232 to 238 at index 255, which fits the byte.
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  constexpr std::uint8_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  // Red is the highest base-6 digit of the cube, blue the lowest: index 196 gives i = 180, digits
  // 5, 0, 0, so {255, 0, 0}.
  const int i = index - 16;
  return {kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]};
}

std::optional<std::string> decode_osc52_base64(std::string_view data) {
  std::string out;
  out.reserve(data.size() * 3 / 4);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (const char c : data) {
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '=')
      continue;
    else
      return std::nullopt;
    // Bytes already taken are never cleared from `bits`: they shift off the top, and the mask
    // below picks the current byte. For "QUI", 12 bits yield "A" and keep 4, then 10 yield "B" and
    // leave 2, which are dropped.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
    }
  }
  return out;
}

void screen_osc_dispatch(TerminalScreen& screen, std::string_view text, bool bel_terminated) {
  (void)bel_terminated;  // the terminator never changes the handling; replies end with ST
  // Comes before any check, so even a command that is then ignored ends the repeatable character.
  end_repeatable_character(screen);
  const std::size_t split = text.find(';');
  if (split == std::string_view::npos) return;
  const auto number = parse_command_number(text.substr(0, split));
  if (!number) return;
  const std::string_view arg = text.substr(split + 1);
  switch (*number) {
    case 0:
    case 1:
    case 2:
      set_title(screen, arg);
      break;
    case 4:
      palette_queries(screen, arg);
      break;
    case 8:
      hyperlink(screen, arg);
      break;
    case 10:
      // A "?" anywhere in the argument counts as the query and gets one reply; anything else
      // leaves the colour unchanged.
      if (arg.find('?') != std::string_view::npos) send_reply(screen, color_reply("10", screen.default_fg));
      break;
    case 11:
      if (arg.find('?') != std::string_view::npos) send_reply(screen, color_reply("11", screen.default_bg));
      break;
    case 12:
      if (arg.find('?') != std::string_view::npos) send_reply(screen, color_reply("12", screen.cursor_color));
      break;
    case 52:
      clipboard(screen, arg);
      break;
    case 133:
      prompt_mark(screen, arg);
      break;
    default:
      break;
  }
}

}  // namespace velbrin::vt
