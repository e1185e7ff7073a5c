/*
 * Measures text without a font by counting UTF-8 code points. The text is split at line feeds,
 * each paragraph is taken as one line or wrapped greedily to a whole number of columns, and the
 * line count and widest line are scaled to a size at the end.
 */
#include "element/text_measurer.h"

#include <algorithm>

namespace velbrin::element {

namespace {

// UTF-8 bytes of the form 10xxxxxx continue a character, so leaving them out counts each code
// point once: "é" is two bytes but counts as 1.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t code_points(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !is_continuation(c); }));
}

// Lines and widest line (in code points) of one paragraph broken at `columns`.
struct Wrapped {
  std::size_t lines = 1;
  std::size_t widest = 0;
};

Wrapped wrap_paragraph(std::string_view paragraph, std::size_t columns, Wrapping wrapping) {
  Wrapped out;
  std::size_t line = 0;  // code points on the current line
  auto new_line = [&] {
    out.widest = std::max(out.widest, line);
    ++out.lines;
    line = 0;
  };
  std::size_t pos = 0;
  while (pos < paragraph.size()) {
    const std::size_t space = paragraph.find(' ', pos);
    const std::size_t end = space == std::string_view::npos ? paragraph.size() : space;
    std::size_t word = code_points(paragraph.substr(pos, end - pos));
    // The 1 is the space before the word; when the line breaks there, that space is counted on
    // neither line.
    const std::size_t needed = line == 0 ? word : line + 1 + word;
    // A word on an empty line is taken even when too long, which avoids an empty line before it.
    if (needed <= columns || line == 0) {
      line = needed;
    } else {
      new_line();
      line = word;
    }
    if (wrapping == Wrapping::word_or_glyph) {
      // With 4 columns a word of 10 becomes lines of 4, 4 and 2. The loop ends only because
      // columns is at least 1.
      while (line > columns) {
        const std::size_t rest = line - columns;
        line = columns;
        new_line();
        line = rest;
      }
    }
    pos = end == paragraph.size() ? end : end + 1;
  }
  out.widest = std::max(out.widest, line);
  return out;
}

}  // namespace

Size FixedAdvanceMeasurer::measure(std::string_view text, const TextFont& font, float max_width,
                                   Wrapping wrapping) const {
  const float advance = ratio_ * font.size;
  const float line_height = font.size * font.line_height;
  // npos stands for no wrapping. The small addend keeps a quotient such as 2.99999 from losing a
  // column to rounding.
  const std::size_t columns =
      wrapping == Wrapping::none || is_elided(wrapping) || !(max_width < kUnbounded) || advance <= 0
          ? std::string_view::npos
          : std::max<std::size_t>(1, static_cast<std::size_t>(max_width / advance + 1e-4f));
  std::size_t lines = 0;
  std::size_t widest = 0;
  std::size_t start = 0;
  // Empty text still measures one line, and a trailing line feed adds an empty one.
  while (true) {
    const std::size_t feed = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, feed == std::string_view::npos ? feed : feed - start);
    const Wrapped w = columns == std::string_view::npos ? Wrapped{1, code_points(paragraph)}
                                                        : wrap_paragraph(paragraph, columns, wrapping);
    lines += w.lines;
    widest = std::max(widest, w.widest);
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return {static_cast<float>(widest) * advance, static_cast<float>(lines) * line_height};
}

}  // namespace velbrin::element
