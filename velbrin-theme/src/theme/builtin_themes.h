#pragma once

// The nine built-in themes and the choice of a theme by its id.

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "theme/tokens.h"

namespace velbrin::theme {

enum class BuiltinTheme : std::uint8_t {
  dark_plus,
  light_plus,
  one_dark,
  gruvbox_dark,
  solarized_dark,
  solarized_light,
  nord,
  dracula,
  monokai,
};

// The ids the theme list offers, in its order.
inline constexpr std::array<std::string_view, 9> kBuiltinThemeIds = {
    "dark_plus",      "light_plus",      "one_dark",     "dracula", "nord",
    "solarized_dark", "solarized_light", "gruvbox_dark", "monokai"};

ThemeTokens builtin_theme(BuiltinTheme theme);

// The built-in theme an id selects (exact, with "-" or "_" between words); dark_plus for any other.
BuiltinTheme builtin_theme_for_id(std::string_view id);

// The built-in theme for the id, with `<id>.toml` of the themes folder merged over it when a
// configuration folder is given.
ThemeTokens resolve_theme(std::string_view id, const std::optional<std::filesystem::path>& config_dir);

ThemeTokens default_theme_colors();

}  // namespace velbrin::theme
