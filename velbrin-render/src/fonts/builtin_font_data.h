#pragma once

// Font files carried inside the executable (embedded at build time; see velbrin-render/CMakeLists.txt).

#include <cstdint>
#include <span>
#include <string_view>

#include "fonts/font_settings.h"

namespace velbrin::fonts {

struct EmbeddedFontFile {
  std::string_view file_name;
  std::span<const uint8_t> bytes;
};

const EmbeddedFontFile& bundled_font_data(FontStyle style);
const EmbeddedFontFile& symbols_font_data();

}  // namespace velbrin::fonts
