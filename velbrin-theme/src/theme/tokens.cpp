/*
 * Turns the text of a theme file into optional overrides and lays them over a complete set of
 * colours. load_theme_file runs the whole chain: name check, file read, UTF-8 check,
 * read_theme_file, then merge_theme. The steps inside report errors as strings, which
 * load_theme_file drops in favour of the base. Reading and merging depend on the same slot
 * numbering, which ties each key to its place in the colour array.
 */
#include "theme/tokens.h"

#include <toml++/toml.h>

#include "base/file_read.h"
#include "base/toml_nesting.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

namespace velbrin::theme {
namespace {

// Indexed by the numeric value of ThemeSlot, so the order must match the enum. A missing entry
// would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, kThemeSlotCount> kSlotNames = {
    "bg_base",        "bg_surface",
    "bg_elevated",    "bg_overlay",
    "bg_input",       "text_primary",
    "text_secondary", "text_muted",
    "text_disabled",  "accent",
    "accent_hover",   "accent_muted",
    "success",        "warning",
    "error",          "info",
    "border",         "border_subtle",
    "border_focus",   "window_border",
    "hover",          "pressed",
    "selection",      "text_on_selection",
    "search_match",   "search_match_current",
    "black",          "red",
    "green",          "yellow",
    "blue",           "magenta",
    "cyan",           "white",
    "bright_black",   "bright_red",
    "bright_green",   "bright_yellow",
    "bright_blue",    "bright_magenta",
    "bright_cyan",    "bright_white",
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the colour keys of one table into `out` (keys named by slots first..first+count).
template <std::size_t N>
expected<void, std::string> read_colors(const toml::table& table, std::size_t first,
                                        std::array<std::optional<ThemeColor>, N>& out) {
  // Goes through the known names, not the table's keys, so a key it does not know is ignored
  // whatever its value. For the ANSI table `first` is 26: i = 1 looks up "red" and fills out[1].
  for (std::size_t i = 0; i < N; ++i) {
    const toml::node* node = table.get(kSlotNames[first + i]);
    if (!node) continue;
    const auto* text = node->as_string();
    if (!text) return fail(fmt::format("{} must be a string", kSlotNames[first + i]));
    auto color = parse_theme_color(text->get());
    if (!color) return fail("invalid hex color: " + text->get());
    out[i] = *color;
  }
  return {};
}

// Compares an ASCII upper-case copy, so "con" matches too. The port names need exactly one digit
// from 1 to 9: "lpt9" is reserved, "COM0" is not.
bool is_reserved_device_name(std::string_view stem) {
  std::string upper(stem);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

}  // namespace

// Has no bounds check: the slot must be one of the enumerators.
std::string_view theme_slot_name(ThemeSlot slot) { return kSlotNames[static_cast<std::size_t>(slot)]; }

std::optional<ThemeColor> parse_theme_color(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  std::array<float, 4> channels = {0, 0, 0, 1};
  // Seven characters give three rounds and leave alpha at 1; nine give a fourth, which reads alpha
  // from text[7] and text[8].
  for (std::size_t i = 0; (1 + 2 * i) < text.size(); ++i) {
    int high = hex_digit(text[1 + 2 * i]);
    int low = hex_digit(text[2 + 2 * i]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return ThemeColor{channels[0], channels[1], channels[2], channels[3]};
}

expected<ThemeFile, std::string> read_theme_file(std::string_view text) {
  // Comes before the parse, so text refused here never reaches toml::parse.
  if (auto nesting = check_toml_nesting(text); !nesting) return fail(nesting.error());
  toml::table doc;
  try {
    doc = toml::parse(text);
  } catch (const toml::parse_error& error) {
    // Turns the exception into the error result; only the description is kept, not the position in
    // the text.
    return fail(std::string(error.description()));
  }
  ThemeFile file;
  if (const toml::node* appearance = doc.get("appearance")) {
    const auto* word = appearance->as_string();
    if (!word) return fail(std::string("appearance must be a string"));
    if (word->get() == "light") {
      file.appearance = ThemeAppearance::light;
    } else if (word->get() == "dark") {
      file.appearance = ThemeAppearance::dark;
    } else {
      return fail("unknown appearance: " + word->get());
    }
  }
  if (const toml::node* colors = doc.get("colors")) {
    const auto* table = colors->as_table();
    if (!table) return fail(std::string("colors must be a table"));
    // Covers only the first 23 names, so text_on_selection and the two search colours are never
    // looked up.
    if (auto read = read_colors(*table, 0, file.colors.colors); !read) return fail(read.error());
    if (const toml::node* ansi = table->get("ansi")) {
      const auto* ansi_table = ansi->as_table();
      if (!ansi_table) return fail(std::string("ansi must be a table"));
      if (auto read = read_colors(*ansi_table, kAnsiFirstSlot, file.colors.ansi.colors); !read) {
        return fail(read.error());
      }
    }
  }
  return file;
}

ThemeTokens merge_theme(const ThemeTokens& base, const ThemeFile& file) {
  ThemeTokens out = base;
  if (file.appearance) out.appearance = *file.appearance;
  for (std::size_t i = 0; i < kThemeFileColorCount; ++i) {
    if (file.colors.colors[i]) out.colors[i] = *file.colors.colors[i];
  }
  for (std::size_t i = 0; i < kAnsiColorCount; ++i) {
    // Entry i of the ANSI part belongs to slot 26 + i: red, entry 1, goes to slot 27.
    if (file.colors.ansi.colors[i]) out.colors[kAnsiFirstSlot + i] = *file.colors.ansi.colors[i];
  }
  return out;
}

bool is_safe_theme_name(std::string_view name) {
  // Trimming serves only the blank test; a name with outer spaces is looked up with them.
  if (trim_unicode_white_space(name).empty() || name == "." || name == "..") return false;
  // The length 10 is needed because the set begins with a NUL, which would otherwise end the
  // string at once.
  if (name.find_first_of(std::string_view("\0\"*/:<>?\\|", 10)) != std::string_view::npos) return false;
  // Only the part before the first dot counts, so "com1.theme" is refused as "com1"; without a dot
  // the whole name is tested.
  return !is_reserved_device_name(name.substr(0, name.find('.')));
}

ThemeTokens load_theme_file(const ThemeTokens& base, std::string_view name,
                            const std::filesystem::path& themes_folder) {
  if (!is_safe_theme_name(name)) return base;
  std::filesystem::path path = themes_folder / (std::string(name) + ".toml");
  auto text = read_small_file(path);
  // The read result has two levels, and both must hold a value before the text can be reached.
  if (!text || !*text || !is_valid_utf8(**text)) return base;
  auto file = read_theme_file(**text);
  if (!file) return base;
  return merge_theme(base, *file);
}

}  // namespace velbrin::theme
