/*
 * Writes scrollback, resize behaviour and theme colours into a screen, with the session kind
 * deciding how history and the alternate screen are treated.
 */
#include "pane_table/terminal_settings.h"

#include <algorithm>
#include <cmath>

#include "theme/terminal_colors.h"

namespace velbrin::pane_table {
namespace {

vt::Rgb to_rgb(const theme::ThemeColor& colour) {
  // Clamping comes first so that a channel outside 0 to 1 cannot wrap in the byte: 0.5 gives 127.5
  // and rounds to 128, 1.2 gives 255.
  const auto byte = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {byte(colour.r), byte(colour.g), byte(colour.b)};
}

}  // namespace

void apply_terminal_settings(vt::TerminalScreen& screen, const TerminalSettings& settings, SessionKind kind) {
  const theme::ThemeTokens& theme = settings.theme;
  vt::set_scrollback_limit(screen, settings.scrollback_rows);
  // Agents redraw their own screen after a resize, so only their history is re-wrapped.
  screen.keep_screen_on_resize = kind != SessionKind::Shell;
  // Both conditions must hold to stop keeping it: a Codex session without codex_fullscreen still
  // keeps its alternate scrollback.
  vt::set_keep_alternate_scrollback(screen, !(kind == SessionKind::Codex && settings.codex_fullscreen));
  for (std::size_t i = 0; i < screen.palette.size(); ++i)
    screen.palette[i] = to_rgb(theme::terminal_indexed_color(theme, static_cast<std::uint8_t>(i)));
  screen.default_fg = to_rgb(theme::terminal_default_color(theme, true));
  screen.default_bg = to_rgb(theme::terminal_default_color(theme, false));
  // The cursor takes the foreground just set, so this line has to follow it.
  screen.cursor_color = screen.default_fg;
}

}  // namespace velbrin::pane_table
