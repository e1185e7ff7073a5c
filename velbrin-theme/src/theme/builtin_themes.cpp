/*
 * Picks a built-in theme by id and, given a configuration folder, lays the user's file over it,
 * using the id both to choose the base and, as spelled, to name the file.
 */
#include "theme/builtin_themes.h"

#include <utility>

namespace velbrin::theme {

BuiltinTheme builtin_theme_for_id(std::string_view id) {
  static constexpr std::array<std::pair<std::string_view, BuiltinTheme>, 15> kIds = {{
      {"light_plus", BuiltinTheme::light_plus},
      {"light-plus", BuiltinTheme::light_plus},
      {"one_dark", BuiltinTheme::one_dark},
      {"one-dark", BuiltinTheme::one_dark},
      {"gruvbox_dark", BuiltinTheme::gruvbox_dark},
      {"gruvbox-dark", BuiltinTheme::gruvbox_dark},
      {"solarized_dark", BuiltinTheme::solarized_dark},
      {"solarized-dark", BuiltinTheme::solarized_dark},
      {"solarized_light", BuiltinTheme::solarized_light},
      {"solarized-light", BuiltinTheme::solarized_light},
      {"nord", BuiltinTheme::nord},
      {"dracula", BuiltinTheme::dracula},
      {"monokai", BuiltinTheme::monokai},
      {"dark_plus", BuiltinTheme::dark_plus},
      {"dark-plus", BuiltinTheme::dark_plus},
  }};
  for (const auto& [name, theme] : kIds) {
    if (name == id) return theme;
  }
  return BuiltinTheme::dark_plus;
}

ThemeTokens resolve_theme(std::string_view id, const std::optional<std::filesystem::path>& config_dir) {
  ThemeTokens base = builtin_theme(builtin_theme_for_id(id));
  if (!config_dir) return base;
  // An id outside the table still gets here: "mytheme" starts from dark_plus and takes the colours
  // of mytheme.toml. "one-dark" reads one-dark.toml and "one_dark" reads one_dark.toml, both over
  // the same base.
  return load_theme_file(base, id, *config_dir / "themes");
}

ThemeTokens default_theme_colors() { return builtin_theme(BuiltinTheme::dark_plus); }

}  // namespace velbrin::theme
