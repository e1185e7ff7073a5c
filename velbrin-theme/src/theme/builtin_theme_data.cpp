/*
 * Holds nine colour tables as compile-time constants and hands out a copy of the one that matches
 * an enum value. A table is 42 colours followed by a light or dark marker. Position alone ties a
 * colour to its slot, so inserting, dropping or swapping an entry gives later slots the wrong
 * colour, and a change in the slot order must be repeated in all nine tables. Most entries go
 * through a helper that makes opaque colours; translucent ones are spelled out as floats.
 */
#include "theme/builtin_themes.h"

// The built-in themes, slot by slot (slot order of ThemeSlot).

namespace velbrin::theme {
namespace {

// Splits 0xRRGGBB into bytes and scales them to the range 0 to 1. For 0x0078D4 red is 0, green is
// 120 / 255 = 0.471 and blue is 212 / 255 = 0.831. Alpha is fixed at 1, so a translucent colour
// cannot be made here, and bits above the lowest 24 are masked off.
constexpr ThemeColor hex(unsigned rgb) {
  return ThemeColor{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                    static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
                    1.0f};
}

// The twelfth entry is the tenth, 0x0078D4, at alpha 0.2. It is typed in as floats and not
// computed, so a change to the tenth has to be carried over by hand; the other dark tables are
// built the same way. The last sixteen entries are two runs of eight in the usual terminal order,
// from black to white.
constexpr ThemeTokens k_dark_plus{
    {{
        hex(0x1E1E1E), hex(0x252525), hex(0x2D2D2D), hex(0x3C3C3C),
        hex(0x313131), hex(0xD4D4D4), hex(0x9D9D9D), hex(0x6A6A6A),
        hex(0x4E4E4E), hex(0x0078D4), hex(0x1A8CE0), ThemeColor{0.0f, 0.471f, 0.831f, 0.2f},
        hex(0x6A9955), hex(0xCE9178), hex(0xF44447), hex(0x569CD6),
        hex(0x474747), hex(0x3C3C3C), hex(0x0078D4), hex(0x181818),
        hex(0x2A2D2E), hex(0x373738), hex(0x264F78), hex(0xFFFFFF),
        hex(0x515029), hex(0xEA5C00), hex(0x000000), hex(0xCD3131),
        hex(0x0DBC79), hex(0xE5E510), hex(0x2472C8), hex(0xBC3FBC),
        hex(0x11A8CD), hex(0xE5E5E5), hex(0x666666), hex(0xF14C4C),
        hex(0x23D18B), hex(0xF5F543), hex(0x3B8EEA), hex(0xD670D6),
        hex(0x29B8DB), hex(0xE5E5E5),
    }},
    ThemeAppearance::dark};

// Laid out six to a row where the dark tables have four, so compare slots by counting, not by row
// and column. The twelfth entry is opaque here: 0xBED6ED is about what the tenth, 0x005FB8, gives
// at alpha 0.255 over white.
constexpr ThemeTokens k_light_plus{
    {{
        hex(0xFFFFFF), hex(0xF3F3F3), hex(0xFFFFFF), hex(0xFFFFFF), hex(0xFFFFFF), hex(0x3B3B3B),
        hex(0x616161), hex(0x767676), hex(0xA0A0A0), hex(0x005FB8), hex(0x0258A8), hex(0xBED6ED),
        hex(0x2EA043), hex(0x895503), hex(0xF85149), hex(0x005FB8), hex(0xCECECE), hex(0xE5E5E5),
        hex(0x005FB8), hex(0x888888), hex(0xE8E8E8), hex(0xDCDCDC), hex(0xADD6FF), hex(0x000000),
        hex(0xF2E9B8), hex(0xE8C365), hex(0x000000), hex(0xCD3131), hex(0x107C10), hex(0x949800),
        hex(0x0451A5), hex(0xBC05BC), hex(0x0598BC), hex(0x555555), hex(0x666666), hex(0xCD3131),
        hex(0x14CE14), hex(0xB5BA00), hex(0x0451A5), hex(0xBC05BC), hex(0x0598BC), hex(0xA5A5A5),
    }},
    ThemeAppearance::light};

// The two runs of terminal colours share their six hues; only the first and last of each run
// differ, 0x3F4451 against 0x4F5666 and 0xABB2BF against 0xD7DAE0. A change to one of the hues
// therefore belongs in both runs.
constexpr ThemeTokens k_one_dark{
    {{
        hex(0x282C34), hex(0x21252B), hex(0x1E2127), hex(0x3D424B),
        hex(0x2C313A), hex(0xABB2BF), hex(0x7E8491), hex(0x5C6370),
        hex(0x4B5263), hex(0x568AF2), hex(0x6494ED), ThemeColor{0.337f, 0.541f, 0.949f, 0.2f},
        hex(0x98C379), hex(0xE5C07B), hex(0xE06C75), hex(0x61AFEF),
        hex(0x333841), hex(0x2D3137), hex(0x568AF2), hex(0x16191E),
        hex(0x323844), hex(0x3D424B), hex(0x4D78CC), hex(0xFFFFFF),
        hex(0x464018), hex(0xB58B00), hex(0x3F4451), hex(0xE06C75),
        hex(0x98C379), hex(0xE5C07B), hex(0x61AFEF), hex(0xC678DD),
        hex(0x56B6C2), hex(0xABB2BF), hex(0x4F5666), hex(0xE06C75),
        hex(0x98C379), hex(0xE5C07B), hex(0x61AFEF), hex(0xC678DD),
        hex(0x56B6C2), hex(0xD7DAE0),
    }},
    ThemeAppearance::dark};

// The twelfth entry is 0xD79921 at alpha 0.22: 215 / 255 = 0.843, 153 / 255 = 0.6, 33 / 255 =
// 0.129.
constexpr ThemeTokens k_gruvbox_dark{
    {{
        hex(0x282828), hex(0x32302F), hex(0x3C3836), hex(0x504945),
        hex(0x1D2021), hex(0xEBDBB2), hex(0xD5C4A1), hex(0x928374),
        hex(0x665C54), hex(0xD79921), hex(0xFABD2F), ThemeColor{0.843f, 0.6f, 0.129f, 0.22f},
        hex(0xB8BB26), hex(0xFE8019), hex(0xFB4934), hex(0x83A598),
        hex(0x665C54), hex(0x504945), hex(0xD79921), hex(0x1D2021),
        hex(0x3C3836), hex(0x504945), hex(0x504945), hex(0xFFFFFF),
        hex(0x665C2A), hex(0xD65D0E), hex(0x282828), hex(0xCC241D),
        hex(0x98971A), hex(0xD79921), hex(0x458588), hex(0xB16286),
        hex(0x689D6A), hex(0xA89984), hex(0x928374), hex(0xFB4934),
        hex(0xB8BB26), hex(0xFABD2F), hex(0x83A598), hex(0xD3869B),
        hex(0x8EC07C), hex(0xEBDBB2),
    }},
    ThemeAppearance::dark};

// The second run of terminal colours holds greys such as 0x586E75 and 0x657B83 where other themes
// have a brighter green or yellow. That is how the Solarized palette assigns them, so they should
// not be "corrected" to brighter hues.
constexpr ThemeTokens k_solarized_dark{
    {{
        hex(0x002B36), hex(0x073642), hex(0x0B3F4B), hex(0x124B57),
        hex(0x00242D), hex(0x93A1A1), hex(0x839496), hex(0x657B83),
        hex(0x586E75), hex(0x268BD2), hex(0x2AA1D8), ThemeColor{0.149f, 0.545f, 0.824f, 0.22f},
        hex(0x859900), hex(0xB58900), hex(0xDC322F), hex(0x2AA198),
        hex(0x586E75), hex(0x073642), hex(0x268BD2), hex(0x001F27),
        hex(0x073642), hex(0x0B3F4B), hex(0x073642), hex(0xFFFFFF),
        hex(0x5F591C), hex(0xCB4B16), hex(0x073642), hex(0xDC322F),
        hex(0x859900), hex(0xB58900), hex(0x268BD2), hex(0xD33682),
        hex(0x2AA198), hex(0xEEE8D5), hex(0x002B36), hex(0xCB4B16),
        hex(0x586E75), hex(0x657B83), hex(0x839496), hex(0x6C71C4),
        hex(0x93A1A1), hex(0xFDF6E3),
    }},
    ThemeAppearance::dark};

// The sixteen terminal colours equal those of the dark variant except for the first of the second
// run, 0x586E75 here and 0x002B36 there. As in the other light table, the twelfth entry is opaque.
constexpr ThemeTokens k_solarized_light{
    {{
        hex(0xFDF6E3), hex(0xF5EFDD), hex(0xEEE8D5), hex(0xFDF6E3), hex(0xFFFBEC), hex(0x586E75),
        hex(0x657B83), hex(0x839496), hex(0x93A1A1), hex(0x268BD2), hex(0x0075B9), hex(0xC8DEE8),
        hex(0x859900), hex(0xB58900), hex(0xDC322F), hex(0x2AA198), hex(0x93A1A1), hex(0xD9D2C0),
        hex(0x268BD2), hex(0x7B8688), hex(0xEEE8D5), hex(0xE3DCCA), hex(0xD5E5EA), hex(0x002B36),
        hex(0xEED98A), hex(0xCB4B16), hex(0x073642), hex(0xDC322F), hex(0x859900), hex(0xB58900),
        hex(0x268BD2), hex(0xD33682), hex(0x2AA198), hex(0xEEE8D5), hex(0x586E75), hex(0xCB4B16),
        hex(0x586E75), hex(0x657B83), hex(0x839496), hex(0x6C71C4), hex(0x93A1A1), hex(0xFDF6E3),
    }},
    ThemeAppearance::light};

// In the second terminal run, green, yellow, blue and magenta repeat the first; red changes to
// 0xD08770 and cyan to 0x8FBCBB.
constexpr ThemeTokens k_nord{
    {{
        hex(0x2E3440), hex(0x3B4252), hex(0x434C5E), hex(0x4C566A),
        hex(0x272C36), hex(0xECEFF4), hex(0xD8DEE9), hex(0x9AA4B5),
        hex(0x687283), hex(0x88C0D0), hex(0x8FBCBB), ThemeColor{0.533f, 0.753f, 0.816f, 0.22f},
        hex(0xA3BE8C), hex(0xEBCB8B), hex(0xBF616A), hex(0x81A1C1),
        hex(0x4C566A), hex(0x434C5E), hex(0x88C0D0), hex(0x20252D),
        hex(0x3B4252), hex(0x434C5E), hex(0x434C5E), hex(0xFFFFFF),
        hex(0x5E6052), hex(0xD08770), hex(0x3B4252), hex(0xBF616A),
        hex(0xA3BE8C), hex(0xEBCB8B), hex(0x81A1C1), hex(0xB48EAD),
        hex(0x88C0D0), hex(0xE5E9F0), hex(0x4C566A), hex(0xD08770),
        hex(0xA3BE8C), hex(0xEBCB8B), hex(0x81A1C1), hex(0xB48EAD),
        hex(0x8FBCBB), hex(0xECEFF4),
    }},
    ThemeAppearance::dark};

// 0xBD93F9 fills several slots, the seventh, the tenth and the terminal blue among them, and is
// the base of the twelfth at alpha 0.22. Recolouring one of them leaves the others as they are.
constexpr ThemeTokens k_dracula{
    {{
        hex(0x282A36), hex(0x303240), hex(0x383A48), hex(0x44475A),
        hex(0x21222C), hex(0xF8F8F2), hex(0xBD93F9), hex(0x9294A0),
        hex(0x6272A4), hex(0xBD93F9), hex(0xD0B0FF), ThemeColor{0.741f, 0.576f, 0.976f, 0.22f},
        hex(0x50FA7B), hex(0xF1FA8C), hex(0xFF5555), hex(0x8BE9FD),
        hex(0x6272A4), hex(0x44475A), hex(0xBD93F9), hex(0x191A21),
        hex(0x383A48), hex(0x44475A), hex(0x44475A), hex(0xFFFFFF),
        hex(0x6272A4), hex(0xFF79C6), hex(0x21222C), hex(0xFF5555),
        hex(0x50FA7B), hex(0xF1FA8C), hex(0xBD93F9), hex(0xFF79C6),
        hex(0x8BE9FD), hex(0xF8F8F2), hex(0x6272A4), hex(0xFF6E6E),
        hex(0x69FF94), hex(0xFFFFA5), hex(0xD6ACFF), hex(0xFF92DF),
        hex(0xA4FFFF), hex(0xFFFFFF),
    }},
    ThemeAppearance::dark};

// The terminal yellow is the orange 0xFD971F, which also fills the fourteenth and twenty-sixth
// slots.
constexpr ThemeTokens k_monokai{
    {{
        hex(0x272822), hex(0x2F3029), hex(0x3E3D32), hex(0x49493E),
        hex(0x20211C), hex(0xF8F8F2), hex(0xCFCFBF), hex(0x9D9D8D),
        hex(0x757566), hex(0x66D9EF), hex(0x8BE9F5), ThemeColor{0.4f, 0.851f, 0.937f, 0.22f},
        hex(0xA6E22E), hex(0xFD971F), hex(0xF92672), hex(0x66D9EF),
        hex(0x5A5A4D), hex(0x3E3D32), hex(0x66D9EF), hex(0x181915),
        hex(0x3E3D32), hex(0x49493E), hex(0x49493E), hex(0xFFFFFF),
        hex(0x706826), hex(0xFD971F), hex(0x272822), hex(0xF92672),
        hex(0xA6E22E), hex(0xFD971F), hex(0x66D9EF), hex(0xAE81FF),
        hex(0xA1EFE4), hex(0xF8F8F2), hex(0x757566), hex(0xFF598F),
        hex(0xC4F06B), hex(0xFFB85C), hex(0x8BE9F5), hex(0xC6A7FF),
        hex(0xC1FFF7), hex(0xFFFFFF),
    }},
    ThemeAppearance::dark};

}  // namespace

// Returns by value, so a caller can change its copy without touching the constants. The switch has
// no default label, which lets compilers warn when a new enumerator has no case.
ThemeTokens builtin_theme(BuiltinTheme theme) {
  switch (theme) {
    case BuiltinTheme::dark_plus:
      return k_dark_plus;
    case BuiltinTheme::light_plus:
      return k_light_plus;
    case BuiltinTheme::one_dark:
      return k_one_dark;
    case BuiltinTheme::gruvbox_dark:
      return k_gruvbox_dark;
    case BuiltinTheme::solarized_dark:
      return k_solarized_dark;
    case BuiltinTheme::solarized_light:
      return k_solarized_light;
    case BuiltinTheme::nord:
      return k_nord;
    case BuiltinTheme::dracula:
      return k_dracula;
    case BuiltinTheme::monokai:
      return k_monokai;
  }
  // Reached only for a value that matches no case, such as an out-of-range integer cast to the
  // enum. It gives a usable theme and keeps the function from ending without a return value.
  return k_dark_plus;
}

}  // namespace velbrin::theme
