#pragma once

// The theme record every colour of the interface and the terminal defaults come from, and the
// theme file format that overrides some of its colours.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin::theme {

// Channels 0..1, alpha not premultiplied.
struct ThemeColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  friend bool operator==(const ThemeColor&, const ThemeColor&) = default;
};

enum class ThemeAppearance : std::uint8_t { light = 0, dark = 1 };

enum class ThemeSlot : std::uint8_t {
  bg_base,
  bg_surface,
  bg_elevated,
  bg_overlay,
  bg_input,
  text_primary,
  text_secondary,
  text_muted,
  text_disabled,
  accent,
  accent_hover,
  accent_muted,
  success,
  warning,
  error,
  info,
  border,
  border_subtle,
  border_focus,
  window_border,
  hover,
  pressed,
  selection,
  text_on_selection,
  search_match,
  search_match_current,
  black,
  red,
  green,
  yellow,
  blue,
  magenta,
  cyan,
  white,
  bright_black,
  bright_red,
  bright_green,
  bright_yellow,
  bright_blue,
  bright_magenta,
  bright_cyan,
  bright_white,
};

inline constexpr std::size_t kThemeSlotCount = 42;
// Slots 0..22 come from a theme file's `colors` table, 26..41 from its `ansi` table.
inline constexpr std::size_t kThemeFileColorCount = 23;
inline constexpr std::size_t kAnsiFirstSlot = 26;
inline constexpr std::size_t kAnsiColorCount = 16;

struct ThemeTokens {
  std::array<ThemeColor, kThemeSlotCount> colors;
  ThemeAppearance appearance = ThemeAppearance::dark;

  const ThemeColor& color(ThemeSlot slot) const { return colors[static_cast<std::size_t>(slot)]; }
  ThemeColor& color(ThemeSlot slot) { return colors[static_cast<std::size_t>(slot)]; }
  friend bool operator==(const ThemeTokens&, const ThemeTokens&) = default;
};

// The token's name ("bg_base", "bright_white"): the key in a theme file.
std::string_view theme_slot_name(ThemeSlot slot);

// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case), nothing else.
std::optional<ThemeColor> parse_theme_color(std::string_view text);

struct PartialAnsi {
  std::array<std::optional<ThemeColor>, kAnsiColorCount> colors;
  friend bool operator==(const PartialAnsi&, const PartialAnsi&) = default;
};

struct PartialTheme {
  std::array<std::optional<ThemeColor>, kThemeFileColorCount> colors;
  PartialAnsi ansi;
  friend bool operator==(const PartialTheme&, const PartialTheme&) = default;
};

struct ThemeFile {
  std::optional<ThemeAppearance> appearance;
  PartialTheme colors;
  friend bool operator==(const ThemeFile&, const ThemeFile&) = default;
};

// Reads a theme file's text; any syntax or value error fails the whole file
// ("invalid hex color: #abc", "unknown appearance: Dark", ...).
expected<ThemeFile, std::string> read_theme_file(std::string_view text);

// The base with the file's appearance and colours put in; slots 23..25 stay the base's.
ThemeTokens merge_theme(const ThemeTokens& base, const ThemeFile& file);

// Whether a name may be looked up as a file in the themes folder (no path characters, no
// reserved device names, not blank, "." or "..").
bool is_safe_theme_name(std::string_view name);

// `<name>.toml` in the folder merged over the base; the base unchanged whenever anything is
// wrong. Reports nothing.
ThemeTokens load_theme_file(const ThemeTokens& base, std::string_view name,
                            const std::filesystem::path& themes_folder);

}  // namespace velbrin::theme
