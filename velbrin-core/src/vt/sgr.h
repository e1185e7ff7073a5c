#pragma once

// Select graphic rendition: the pen changes of CSI ... m.

#include <cstdint>
#include <span>

#include "vt/screen.h"
#include "vt/sub_params.h"

namespace velbrin::vt {

// Applies SGR parameters to a pen, left to right. A parameter with colon sub-parameters is read
// as one unit: 4:n an underline style (0 none, 1 single, 2 double, 3 curly, 4 dotted, 5
// dashed), 38:/48: a colour (5:index, or 2:r:g:b with or without a colour-space field before r),
// 58: an underline colour (as 38); any other parameter with sub-parameters is ignored whole.
void apply_sgr_in_order(Pen& pen, std::span<const std::uint16_t> params, SubParamMask sub_params);

namespace sgr_detail {

// 0, 1, 4, 22, 24, 30-37, 39, 40-47, 49, 90-97 and 100-107: what most coloured output sends.
inline bool is_common(std::uint16_t p) {
  return p - 30u < 8u || p - 40u < 8u || p - 90u < 8u || p - 100u < 8u || p == 0 || p == 1 || p == 4 ||
         p == 22 || p == 24 || p == 39 || p == 49;
}

// Applies a parameter is_common() accepts.
inline void apply_common(Pen& pen, std::uint16_t p) {
  if (p - 30u < 8u) {
    pen.fg = Color::indexed(static_cast<std::uint8_t>(p - 30));
  } else if (p - 90u < 8u) {
    pen.fg = Color::indexed(static_cast<std::uint8_t>(p - 90 + 8));
  } else if (p - 40u < 8u) {
    pen.bg = Color::indexed(static_cast<std::uint8_t>(p - 40));
  } else if (p - 100u < 8u) {
    pen.bg = Color::indexed(static_cast<std::uint8_t>(p - 100 + 8));
  } else if (p == 0) {
    pen = Pen{{}, {}, static_cast<CellAttrs>(pen.attrs & attrs::PROTECTED)};
  } else if (p == 1) {
    pen.attrs |= attrs::BOLD;
  } else if (p == 4) {
    pen.attrs = with_underline(pen.attrs, UnderlineStyle::single);
  } else if (p == 22) {
    pen.attrs &= static_cast<CellAttrs>(~(attrs::BOLD | attrs::DIM));
  } else if (p == 24) {
    pen.attrs = with_underline(pen.attrs, UnderlineStyle::none);
  } else if (p == 39) {
    pen.fg = Color{};
  } else {
    pen.bg = Color{};
  }
}

// The common forms applied at once: none (a reset), one or two common parameters, 38;5;n / 48;5;n and
// 38;2;r;g;b / 48;2;r;g;b. False, with the pen untouched, for any other.
inline bool apply_common_form(Pen& pen, std::span<const std::uint16_t> params) {
  switch (params.size()) {
    case 0:
      apply_common(pen, 0);
      return true;
    case 1:
      if (!is_common(params[0])) return false;
      apply_common(pen, params[0]);
      return true;
    case 2:
      if (!is_common(params[0]) || !is_common(params[1])) return false;
      apply_common(pen, params[0]);
      apply_common(pen, params[1]);
      return true;
    case 3:
    case 5: {
      if (params[0] != 38 && params[0] != 48) return false;
      Color& target = params[0] == 38 ? pen.fg : pen.bg;
      if (params.size() == 3 && params[1] == 5) {
        target = Color::indexed(static_cast<std::uint8_t>(params[2]));
        return true;
      }
      if (params.size() == 5 && params[1] == 2) {
        target = Color::rgb(static_cast<std::uint8_t>(params[2]), static_cast<std::uint8_t>(params[3]),
                            static_cast<std::uint8_t>(params[4]));
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace sgr_detail

// apply_sgr_in_order, with the common forms (no sub-parameters) read at once in the caller.
inline void apply_sgr(Pen& pen, std::span<const std::uint16_t> params, SubParamMask sub_params) {
  if (sub_params == 0 && sgr_detail::apply_common_form(pen, params)) return;
  apply_sgr_in_order(pen, params, sub_params);
}

}  // namespace velbrin::vt
