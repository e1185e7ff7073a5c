/*
 * Applies a list of SGR parameters to a pen, one after another, so a later parameter overrides an
 * earlier one. The loop at the end first groups a parameter with the colon sub-parameters that
 * follow it, then sends it down one of three paths: the colon form, the semicolon colour form, or
 * a plain code. The pen is the only state carried along. The inline apply_sgr in the header
 * handles frequent forms itself and falls back to this code, so a change to one of those codes has
 * to be made in both places.
 */
#include "vt/sgr.h"

#include <optional>

namespace velbrin::vt {
namespace {

// Back to the default colours and no rendition; selective-erase protection is no rendition.
void reset_rendition(Pen& pen) { pen = Pen{{}, {}, static_cast<CellAttrs>(pen.attrs & attrs::PROTECTED)}; }

// Larger values wrap instead of clamping: 300 becomes 44. The header's shortcut narrows with a
// plain cast, which gives the same result.
std::uint8_t byte_of(std::uint16_t value) { return static_cast<std::uint8_t>(value % 256); }

// Extended colour after 38/48/58 in the semicolon form: returns how many parameters after it
// were consumed (0 when the form is incomplete or unknown, and then the 38/48 itself is ignored).
std::size_t extended_color(std::span<const std::uint16_t> rest, Color& out) {
  // `rest` starts after the 38/48/58: 38;5;196 arrives as 5, 196 and returns 2. For a bare 38;5
  // the result is 0, and the caller then reads the 5 as a code of its own.
  if (rest.size() >= 2 && rest[0] == 5) {
    out = Color::indexed(byte_of(rest[1]));
    return 2;
  }
  if (rest.size() >= 4 && rest[0] == 2) {
    out = Color::rgb(byte_of(rest[1]), byte_of(rest[2]), byte_of(rest[3]));
    return 4;
  }
  return 0;
}

// The colour of a colon form: `parts` are the sub-parameters after 38/48/58.
std::optional<Color> colon_color(std::span<const std::uint16_t> parts) {
  if (parts.size() >= 2 && parts[0] == 5) return Color::indexed(byte_of(parts[1]));
  // The number of parts tells the two RGB layouts apart. With five or more, parts[1] is the
  // colour-space field and is skipped: 38:2:0:10:20:30 and 38:2:10:20:30 both give 10, 20, 30.
  if (parts.size() >= 5 && parts[0] == 2)
    return Color::rgb(byte_of(parts[2]), byte_of(parts[3]), byte_of(parts[4]));
  if (parts.size() == 4 && parts[0] == 2)
    return Color::rgb(byte_of(parts[1]), byte_of(parts[2]), byte_of(parts[3]));
  return std::nullopt;
}

// `parts` must not be empty, since parts[0] is read unchecked; the caller comes here only when it
// found a sub-parameter.
void apply_with_parts(Pen& pen, std::uint16_t p, std::span<const std::uint16_t> parts) {
  if (p == 4) {
    // The range test keeps the cast within the known styles; 4:6 leaves the current underline as
    // it is.
    if (parts[0] <= 5) pen.attrs = with_underline(pen.attrs, static_cast<UnderlineStyle>(parts[0]));
  } else if (p == 38 || p == 48 || p == 58) {
    if (const auto color = colon_color(parts))
      (p == 38 ? pen.fg : p == 48 ? pen.bg : pen.underline_color) = *color;
  }
}

void apply_plain(Pen& pen, std::uint16_t p) {
  switch (p) {
    case 0:
      reset_rendition(pen);
      break;
    case 1:
      pen.attrs |= attrs::BOLD;
      break;
    case 2:
      pen.attrs |= attrs::DIM;
      break;
    case 3:
      pen.attrs |= attrs::ITALIC;
      break;
    case 4:
      pen.attrs = with_underline(pen.attrs, UnderlineStyle::single);
      break;
    case 5:
    case 6:
      pen.attrs |= attrs::BLINK;
      break;
    case 7:
      pen.attrs |= attrs::INVERSE;
      break;
    case 8:
      pen.attrs |= attrs::HIDDEN;
      break;
    case 9:
      pen.attrs |= attrs::STRIKETHROUGH;
      break;
    case 21:
      pen.attrs = with_underline(pen.attrs, UnderlineStyle::double_line);
      break;
    case 22:
      // Bold and dim share one off code, so both go together.
      pen.attrs &= static_cast<CellAttrs>(~(attrs::BOLD | attrs::DIM));
      break;
    case 23:
      pen.attrs &= static_cast<CellAttrs>(~attrs::ITALIC);
      break;
    case 24:
      pen.attrs = with_underline(pen.attrs, UnderlineStyle::none);
      break;
    case 25:
      pen.attrs &= static_cast<CellAttrs>(~attrs::BLINK);
      break;
    case 27:
      pen.attrs &= static_cast<CellAttrs>(~attrs::INVERSE);
      break;
    case 28:
      pen.attrs &= static_cast<CellAttrs>(~attrs::HIDDEN);
      break;
    case 29:
      pen.attrs &= static_cast<CellAttrs>(~attrs::STRIKETHROUGH);
      break;
    case 39:
      pen.fg = Color{};
      break;
    case 53:
      pen.attrs |= attrs::OVERLINE;
      break;
    case 55:
      pen.attrs &= static_cast<CellAttrs>(~attrs::OVERLINE);
      break;
    case 49:
      pen.bg = Color{};
      break;
    case 59:
      pen.underline_color = Color{};
      break;
    default:
      // The bright ranges land on palette entries 8 to 15: 94 gives 94 - 90 + 8 = 12. A code
      // outside the four ranges leaves the pen unchanged.
      if (p >= 30 && p <= 37)
        pen.fg = Color::indexed(static_cast<std::uint8_t>(p - 30));
      else if (p >= 40 && p <= 47)
        pen.bg = Color::indexed(static_cast<std::uint8_t>(p - 40));
      else if (p >= 90 && p <= 97)
        pen.fg = Color::indexed(static_cast<std::uint8_t>(p - 90 + 8));
      else if (p >= 100 && p <= 107)
        pen.bg = Color::indexed(static_cast<std::uint8_t>(p - 100 + 8));
      break;
  }
}

}  // namespace

void apply_sgr_in_order(Pen& pen, std::span<const std::uint16_t> params, SubParamMask sub_params) {
  if (params.empty()) {
    reset_rendition(pen);
    return;
  }
  for (std::size_t i = 0; i < params.size();) {
    const std::uint16_t p = params[i];
    // [i, end) is one parameter with its sub-parameters. For 1;4:3;31 the groups are 1, then 4
    // with 3, then 31: bold, curly underline, foreground 1.
    std::size_t end = i + 1;
    while (end < params.size() && is_sub_param(sub_params, end)) ++end;
    if (end > i + 1) {
      apply_with_parts(pen, p, params.subspan(i + 1, end - i - 1));
      // The whole group is skipped even when it had no effect, so a sub-parameter is never taken
      // for a code of its own.
      i = end;
      continue;
    }
    if (p == 38 || p == 48 || p == 58) {
      Color& target = p == 38 ? pen.fg : p == 48 ? pen.bg : pen.underline_color;
      // Moves on by at least one, which keeps the loop finite when the colour is incomplete.
      // 38;2;10;20;30;1 advances 1 + 4, and the final 1 is then read as bold.
      i += 1 + extended_color(params.subspan(i + 1), target);
      continue;
    }
    apply_plain(pen, p);
    ++i;
  }
}

}  // namespace velbrin::vt
