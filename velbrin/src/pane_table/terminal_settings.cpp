#include "pane_table/terminal_settings.h"

#include <algorithm>
#include <cmath>

#include "theme/terminal_colors.h"

namespace velbrin::pane_table {
namespace {

vt::Rgb to_rgb(const theme::ThemeColor& colour) {
  const auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {byte(colour.r), byte(colour.g), byte(colour.b)};
}

}  // namespace

void apply_terminal_settings(vt::TerminalScreen& screen, std::uint64_t scrollback_rows,
                             const theme::ThemeTokens& theme) {
  vt::set_scrollback_limit(screen, scrollback_rows);
  for (std::size_t i = 0; i < screen.palette.size(); ++i)
    screen.palette[i] = to_rgb(theme::terminal_indexed_color(theme, static_cast<std::uint8_t>(i)));
  screen.default_fg = to_rgb(theme::terminal_default_color(theme, true));
  screen.default_bg = to_rgb(theme::terminal_default_color(theme, false));
  screen.cursor_color = screen.default_fg;
}

}  // namespace velbrin::pane_table
