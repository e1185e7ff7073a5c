#pragma once

// The look's slice of the application state: the theme every view takes its colours from.

#include "theme/builtin_themes.h"
#include "theme/tokens.h"

namespace velbrin::runtime {

struct LookState {
  theme::ThemeTokens theme = theme::default_theme_colors();
};

}  // namespace velbrin::runtime
