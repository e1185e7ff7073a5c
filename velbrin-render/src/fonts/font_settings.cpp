/*
 * Lays the font section of a TOML text over a base set of settings, and answers which family names
 * are built in or need special handling. The text is checked for nesting, parsed, and gathered
 * into optional fields before anything is merged, so one bad value in a known key discards the
 * whole section rather than half applying it. Reading at boot follows the same path with the
 * file's text. Name comparisons fold ASCII case only, and just the MS Gothic test trims white
 * space first.
 */
#include "fonts/font_settings.h"

#include <toml++/toml.h>

#include <array>

#include "base/file_read.h"
#include "base/toml_nesting.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

#include "fonts/builtin_font_data.h"

namespace velbrin::fonts {
namespace {

// An empty optional means the key was not given, which the merge must tell apart from a given
// value such as an empty fallback list.
struct FontSection {
  std::optional<std::string> family;
  std::optional<float> size;
  std::optional<float> size_pt;
  std::optional<std::vector<std::string>> fallback;
  std::optional<std::string> bold_family;
  std::optional<std::string> italic_family;
};

// The order is a contract: an index here is both the case number in read_value and the position in
// the array form of the section.
constexpr std::array<std::string_view, 6> kKeys{"family",   "size",        "size_pt",
                                                "fallback", "bold_family", "italic_family"};

// One key's value into the section; false on a value of the wrong kind.
bool read_value(FontSection& section, size_t key, const toml::node& node) {
  auto text = [&](std::optional<std::string>& out) {
    // value_exact does not convert, so a number where a name belongs is refused.
    auto v = node.value_exact<std::string>();
    if (!v) return false;
    out = std::move(*v);
    return true;
  };
  auto number = [&](std::optional<float>& out) {
    // TOML keeps integers and floats apart; accepting both lets size = 14 and size = 14.0 mean the
    // same.
    if (auto i = node.as_integer()) {
      out = static_cast<float>(i->get());
      return true;
    }
    if (auto f = node.as_floating_point()) {
      out = static_cast<float>(f->get());
      return true;
    }
    return false;
  };
  switch (key) {
    case 0:
      return text(section.family);
    case 1:
      return number(section.size);
    case 2:
      return number(section.size_pt);
    case 3: {
      const auto* array = node.as_array();
      if (!array) return false;
      // Collected aside, so that a non-string element leaves section.fallback unset. An empty
      // array is valid and replaces the base list with nothing.
      std::vector<std::string> names;
      for (const auto& element : *array) {
        auto name = element.value_exact<std::string>();
        if (!name) return false;
        names.push_back(std::move(*name));
      }
      section.fallback = std::move(names);
      return true;
    }
    case 4:
      return text(section.bold_family);
    default:
      return text(section.italic_family);
  }
}

std::optional<FontSection> read_section(const toml::node& node) {
  FontSection section;
  if (const auto* table = node.as_table()) {
    for (const auto& [key, value] : *table) {
      for (size_t i = 0; i < kKeys.size(); ++i) {
        // Keys not in kKeys are passed over, so an unknown key does not spoil the section.
        if (key.str() == kKeys[i] && !read_value(section, i, value)) return std::nullopt;
      }
    }
    return section;
  }
  if (const auto* array = node.as_array()) {
    // The array form carries the values by position and needs all six; elements after the sixth
    // are ignored.
    if (array->size() < kKeys.size()) return std::nullopt;
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (!read_value(section, i, *array->get(i))) return std::nullopt;
    }
    return section;
  }
  return std::nullopt;
}

// Length in bytes of the white-space character at the start (or end) of `s`, or 0.
size_t leading_white_space(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return is_unicode_white_space(b) ? 1 : 0;
  // After lead byte 0xC2 the code point equals the second byte, so C2 A0 is U+00A0, the no-break
  // space.
  if (b == 0xC2 && s.size() >= 2) {
    const char32_t c = static_cast<unsigned char>(s[1]);
    return (c == 0x85 || c == 0xA0) ? 2 : 0;
  }
  // These three lead bytes cover the remaining white space of Unicode, from U+1680 to U+3000. E3
  // 80 80 decodes as 3 << 12 = 0x3000, the ideographic space.
  if ((b == 0xE1 || b == 0xE2 || b == 0xE3) && s.size() >= 3) {
    const char32_t c = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(s[1]) & 0x3F) << 6) |
                       (static_cast<unsigned char>(s[2]) & 0x3F);
    return is_unicode_white_space(c) ? 3 : 0;
  }
  return 0;
}

size_t trailing_white_space(std::string_view s) {
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}}) {
    // The length must equal n, so the character found reaches exactly to the end. For a tail of E3
    // 80 80, one and two bytes start on a continuation byte and give 0; three match.
    if (s.size() >= n && leading_white_space(s.substr(s.size() - n)) == n) return n;
  }
  return 0;
}

}  // namespace

const char* font_style_name(FontStyle style) {
  switch (style) {
    case FontStyle::Regular:
      return "Regular";
    case FontStyle::Bold:
      return "Bold";
    case FontStyle::Italic:
      return "Italic";
    case FontStyle::BoldItalic:
      return "BoldItalic";
  }
  // Reached only by a value cast from outside the enumerators.
  return "Regular";
}

TerminalFontSettings default_font_section() {
  TerminalFontSettings settings;
  settings.family = std::string(kBundledFamily);
  settings.fallback = {std::string(kSymbolsFamily), "Microsoft YaHei", "Segoe UI Symbol", "Segoe UI Emoji"};
  settings.size = 14.0f;
  return settings;
}

TerminalFontSettings boot_font_base() {
  TerminalFontSettings base = default_font_section();
  base.family = "Consolas";
  return base;
}

TerminalFontSettings boot_font_settings(const std::optional<std::filesystem::path>& config_folder) {
  TerminalFontSettings base = boot_font_base();
  if (!config_folder) return base;
  // Read before the window exists: a FIFO or device here must not keep it from appearing.
  auto text = read_small_file(*config_folder / "config.toml");
  if (!text || !*text || !is_valid_utf8(**text)) return base;
  return read_font_section(**text, base);
}

TerminalFontSettings read_font_section(std::string_view config_text, const TerminalFontSettings& base) {
  // Runs before the parser, so text it refuses is never parsed.
  if (!check_toml_nesting(config_text)) return base;
  toml::table root;
  try {
    root = toml::parse(config_text);
  } catch (const toml::parse_error&) {
    return base;
  }
  const toml::node* node = root.get("font");
  if (!node) return base;
  auto section = read_section(*node);
  if (!section) return base;

  TerminalFontSettings result = base;
  if (section->family) result.family = *section->family;
  // size wins when both are given: size 12 with size_pt 15 gives 12. Neither is converted.
  if (section->size) {
    result.size = *section->size;
  } else if (section->size_pt) {
    result.size = *section->size_pt;
  }
  if (section->fallback) result.fallback = *section->fallback;
  // Assigned even when absent, unlike the fields above: a section that names no bold or italic
  // family clears the base's.
  result.bold_family = section->bold_family;
  result.italic_family = section->italic_family;
  return result;
}

bool equals_ascii_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, independent of locale; bytes of multi-byte UTF-8 characters must
    // match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<BuiltinFont> builtin_font_families(std::string_view family, FontStyle style) {
  if (equals_ascii_ignore_case(family, "jetbrains mono")) {
    const auto& data = bundled_font_data(style);
    return BuiltinFont{kBundledFamily, data.file_name, data.bytes};
  }
  if (equals_ascii_ignore_case(family, "symbols nerd font mono")) {
    // One symbols face serves all styles, so style is not consulted here.
    const auto& data = symbols_font_data();
    return BuiltinFont{kSymbolsFamily, data.file_name, data.bytes};
  }
  return std::nullopt;
}

// Trims its own copy of the view, so the caller's string is untouched. Both loops stop on an empty
// view, because the helpers return 0 for it.
bool is_ms_gothic_family(std::string_view family) {
  while (size_t n = leading_white_space(family)) family.remove_prefix(n);
  while (size_t n = trailing_white_space(family)) family.remove_suffix(n);
  return equals_ascii_ignore_case(family, "ms gothic");
}

}  // namespace velbrin::fonts
