#pragma once

// What the renderer knows about fonts before any glyph is drawn: the `font` table of
// config.toml, the defaults, the fonts carried inside the executable and two name rules.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::fonts {

enum class FontStyle : uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };
const char* font_style_name(FontStyle style);

struct TerminalFontSettings {
  std::string family;
  std::vector<std::string> fallback;
  std::optional<std::string> bold_family;
  std::optional<std::string> italic_family;
  float size = 14.0f;  // points; 1 point = 4/3 pixel at raster scale 1
  bool operator==(const TerminalFontSettings&) const = default;
};

TerminalFontSettings default_font_section();

// The base that application boot lays config.toml over: the defaults asking for "Consolas".
TerminalFontSettings boot_font_base();

// The terminal font at boot: config.toml of the configuration folder over the boot base; no
// folder, a missing or unreadable file, or text that is not UTF-8 gives the base.
TerminalFontSettings boot_font_settings(const std::optional<std::filesystem::path>& config_folder);

// The `font` table of `config_text` laid over `base`; any error gives `base` unchanged.
TerminalFontSettings read_font_section(std::string_view config_text, const TerminalFontSettings& base);

struct BuiltinFont {
  std::string_view family;
  std::string_view file_name;
  std::span<const uint8_t> bytes;
};

std::optional<BuiltinFont> builtin_font_families(std::string_view family, FontStyle style);

bool is_ms_gothic_family(std::string_view family);

// ASCII letters compared without regard to case; lengths must be equal.
bool equals_ascii_ignore_case(std::string_view a, std::string_view b);

inline constexpr std::string_view kBundledFamily = "JetBrains Mono";
inline constexpr std::string_view kSymbolsFamily = "Symbols Nerd Font Mono";

}  // namespace velbrin::fonts
