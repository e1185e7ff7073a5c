#pragma once

// The built-in font faces the interface toolkit is given at start-up, in the order it gets them.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "fonts/font_settings.h"

namespace velbrin::fonts {

struct StartupFace {
  std::string_view family;
  FontStyle style = FontStyle::Regular;
};

// JetBrains Mono in its four styles, then the symbols face.
inline constexpr StartupFace kStartupFaces[] = {
    {kBundledFamily, FontStyle::Regular}, {kBundledFamily, FontStyle::Bold},
    {kBundledFamily, FontStyle::Italic},  {kBundledFamily, FontStyle::BoldItalic},
    {kSymbolsFamily, FontStyle::Regular},
};

using BuiltinFontLookup = std::function<std::optional<BuiltinFont>(std::string_view, FontStyle)>;

// The faces of `kStartupFaces` that the lookup finds, in that order; a face it does not find
// is left out. The bytes are the ones embedded in the executable, not copies.
std::vector<BuiltinFont> startup_font_faces(const BuiltinFontLookup& lookup = builtin_font_families);

}  // namespace velbrin::fonts
