/*
 * Pins the exact bytes that the terminal encoders produce for key presses, mouse actions and
 * pasted text. The key and mouse tests feed tables of rows to one encoder call each and compare
 * the whole optional result, so sending nothing (nullopt) stays distinct from sending an empty
 * string. Smaller tests call the helpers directly: the modifier parameter, the per-family key
 * writers, paste normalisation and the win32 input records. No mutable state passes between the
 * tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/input_encoders.h"

namespace velbrin::vt {
namespace {

using input::CharacterKey;
using input::KeyLocation;
using input::Modifiers;
using input::NamedKey;
using input::UnidentifiedKey;

// Designated initialisers have to follow the order in which the struct declares its members, so
// new combinations must keep shift, ctrl, alt, logo. A member that isn't named takes its default.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrlShift{.shift = true, .ctrl = true};
constexpr Modifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr Modifiers kCtrlAltShift{.shift = true, .ctrl = true, .alt = true};
constexpr Modifiers kSuper{.logo = true};
// With all four modifiers the parameter is 1 + 1 + 2 + 4 + 8 = 16, which is where the 16 in the
// F12 row comes from.
constexpr Modifiers kAll{.shift = true, .ctrl = true, .alt = true, .logo = true};

// Rows are filled by position, so the member order here is the column order of the table below.
// Reordering or inserting a member changes what every row means.
struct KeyCase {
  input::LogicalKey key;
  Modifiers modifiers;
  // An empty {} in a row means no text came with the key, which is not the same as "". The row for
  // NamedKey::other passes "" and expects "", while a plain "x" key with nullopt expects nullopt.
  std::optional<std::string> text;
  bool application_cursor;
  KeyLocation location;
  std::optional<std::string> expected;
};

// Modifiers change the form as well as the number: Up is ESC O A in application mode, but
// Ctrl+Shift+Up is ESC [ 1;6 A in both modes, 6 being 1 + shift 1 + ctrl 4. For character keys Alt
// puts ESC in front. Alt without Ctrl can fall back on the key's own character when there is no
// text, whereas Ctrl+Alt needs the control byte in the text and yields nullopt without it. On the
// keypad non-empty text wins, so Up with "8" sends 8, and Up without text sends the cursor
// sequence.
TEST(KeyEncoder, EncodesEveryKeyClass) {
  // Two spellings in the rows are needed for the right bytes. "\x1b" and "a" are separate literals
  // because a hex escape takes in every hex digit after it, so "\x1ba" would be read as one
  // escape. Strings that hold a zero byte are built with an explicit length, because construction
  // from a plain literal stops at the first zero.
  const std::vector<KeyCase> cases = {
      // cursor family: normal, application and modified forms
      {NamedKey::up, kNone, {}, false, KeyLocation::standard, "\x1b[A"},
      {NamedKey::up, kNone, {}, true, KeyLocation::standard, "\x1bOA"},
      {NamedKey::down, kNone, {}, false, KeyLocation::standard, "\x1b[B"},
      {NamedKey::right, kNone, {}, true, KeyLocation::standard, "\x1bOC"},
      {NamedKey::left, kNone, {}, false, KeyLocation::standard, "\x1b[D"},
      {NamedKey::home, kNone, {}, false, KeyLocation::standard, "\x1b[H"},
      {NamedKey::home, kNone, {}, true, KeyLocation::standard, "\x1bOH"},
      {NamedKey::end, kNone, {}, false, KeyLocation::standard, "\x1b[F"},
      {NamedKey::up, kCtrlShift, {}, false, KeyLocation::standard, "\x1b[1;6A"},
      {NamedKey::up, kCtrlShift, {}, true, KeyLocation::standard, "\x1b[1;6A"},
      {NamedKey::end, kAlt, {}, true, KeyLocation::standard, "\x1b[1;3F"},
      // tilde family
      {NamedKey::insert, kNone, {}, true, KeyLocation::standard, "\x1b[2~"},
      {NamedKey::delete_key, kNone, {}, false, KeyLocation::standard, "\x1b[3~"},
      {NamedKey::page_up, kNone, {}, false, KeyLocation::standard, "\x1b[5~"},
      {NamedKey::page_down, kShift, {}, false, KeyLocation::standard, "\x1b[6;2~"},
      {NamedKey::delete_key, kCtrl, {}, false, KeyLocation::standard, "\x1b[3;5~"},
      // function keys
      {NamedKey::f1, kNone, {}, false, KeyLocation::standard, "\x1bOP"},
      {NamedKey::f2, kNone, {}, true, KeyLocation::standard, "\x1bOQ"},
      {NamedKey::f3, kNone, {}, false, KeyLocation::standard, "\x1bOR"},
      {NamedKey::f4, kShift, {}, false, KeyLocation::standard, "\x1b[1;2S"},
      {NamedKey::f5, kNone, {}, false, KeyLocation::standard, "\x1b[15~"},
      {NamedKey::f6, kNone, {}, false, KeyLocation::standard, "\x1b[17~"},
      {NamedKey::f7, kNone, {}, false, KeyLocation::standard, "\x1b[18~"},
      {NamedKey::f8, kNone, {}, false, KeyLocation::standard, "\x1b[19~"},
      {NamedKey::f9, kNone, {}, false, KeyLocation::standard, "\x1b[20~"},
      {NamedKey::f10, kNone, {}, false, KeyLocation::standard, "\x1b[21~"},
      {NamedKey::f11, kNone, {}, false, KeyLocation::standard, "\x1b[23~"},
      {NamedKey::f12, kNone, {}, false, KeyLocation::standard, "\x1b[24~"},
      {NamedKey::f5, kSuper, {}, false, KeyLocation::standard, "\x1b[15;9~"},
      {NamedKey::f12, kAll, {}, false, KeyLocation::standard, "\x1b[24;16~"},
      {NamedKey::f13, kNone, {}, false, KeyLocation::standard, "\x1b[25~"},
      {NamedKey::f14, kNone, {}, false, KeyLocation::standard, "\x1b[26~"},
      {NamedKey::f15, kNone, {}, false, KeyLocation::standard, "\x1b[28~"},
      {NamedKey::f16, kNone, {}, false, KeyLocation::standard, "\x1b[29~"},
      {NamedKey::f17, kNone, {}, false, KeyLocation::standard, "\x1b[31~"},
      {NamedKey::f18, kNone, {}, false, KeyLocation::standard, "\x1b[32~"},
      {NamedKey::f19, kNone, {}, false, KeyLocation::standard, "\x1b[33~"},
      {NamedKey::f20, kNone, {}, false, KeyLocation::standard, "\x1b[34~"},
      {NamedKey::f21, kNone, {}, true, KeyLocation::standard, "\x1b[42~"},
      {NamedKey::f22, kNone, {}, false, KeyLocation::standard, "\x1b[43~"},
      {NamedKey::f23, kNone, {}, false, KeyLocation::standard, "\x1b[44~"},
      {NamedKey::f24, kNone, {}, false, KeyLocation::standard, "\x1b[45~"},
      {NamedKey::f13, kShift, {}, false, KeyLocation::standard, "\x1b[25;2~"},
      {NamedKey::f15, kAlt, {}, false, KeyLocation::standard, "\x1b[28;3~"},
      {NamedKey::f20, kCtrl, {}, false, KeyLocation::standard, "\x1b[34;5~"},
      // the Menu key, and the keypad's middle key without Num Lock
      {NamedKey::context_menu, kNone, {}, false, KeyLocation::standard, "\x1b[29~"},
      {NamedKey::context_menu, kShift, {}, false, KeyLocation::standard, "\x1b[29;2~"},
      {NamedKey::context_menu, kCtrl, {}, true, KeyLocation::standard, "\x1b[29;5~"},
      {NamedKey::begin, kNone, {}, false, KeyLocation::numpad, "\x1b[E"},
      {NamedKey::begin, kNone, {}, true, KeyLocation::numpad, "\x1bOE"},
      {NamedKey::begin, kShift, {}, false, KeyLocation::numpad, "\x1b[1;2E"},
      {NamedKey::begin, kCtrl, {}, true, KeyLocation::numpad, "\x1b[1;5E"},
      // keys that ignore modifiers, and their special cases
      {NamedKey::enter, kNone, "\r", false, KeyLocation::standard, "\r"},
      {NamedKey::enter, kCtrl, {}, false, KeyLocation::standard, "\r"},
      {NamedKey::enter, kShift, {}, false, KeyLocation::standard, "\r"},
      // Alt+Enter is ESC CR, as xterm sends it: agent prompts take it as a new line, not a submit.
      {NamedKey::enter, kAlt, "\r", false, KeyLocation::standard, "\x1b\r"},
      {NamedKey::enter, kCtrlAlt, {}, false, KeyLocation::standard, "\x1b\r"},
      {NamedKey::enter, kAll, {}, false, KeyLocation::standard, "\x1b\r"},
      {NamedKey::tab, kNone, "\t", false, KeyLocation::standard, "\t"},
      {NamedKey::tab, kAlt, {}, false, KeyLocation::standard, "\t"},
      {NamedKey::tab, kShift, {}, false, KeyLocation::standard, "\x1b[Z"},
      {NamedKey::tab, kCtrlShift, {}, false, KeyLocation::standard, "\x1b[Z"},
      {NamedKey::tab, Modifiers{.shift = true, .alt = true}, {}, false, KeyLocation::standard, "\x1b[Z"},
      {NamedKey::backspace, kNone, {}, false, KeyLocation::standard, "\x7f"},
      {NamedKey::backspace, kAlt, {}, false, KeyLocation::standard, "\x1b\x7f"},
      {NamedKey::backspace, kCtrlAlt, {}, false, KeyLocation::standard, "\x1b\x7f"},
      {NamedKey::backspace, kCtrl, {}, false, KeyLocation::standard, "\x7f"},
      {NamedKey::escape, kAll, {}, false, KeyLocation::standard, "\x1b"},
      // named keys without a table entry fall back to their text
      {NamedKey::space, kNone, " ", false, KeyLocation::standard, " "},
      {NamedKey::space, kAlt, " ", false, KeyLocation::standard, " "},
      {NamedKey::shift, kShift, {}, false, KeyLocation::left, std::nullopt},
      {NamedKey::other, kNone, "", false, KeyLocation::standard, ""},
      // character keys
      {CharacterKey{"a"}, kNone, "a", false, KeyLocation::standard, "a"},
      {CharacterKey{"a"}, kAlt, "a", false, KeyLocation::standard,
       "\x1b"
       "a"},
      {CharacterKey{"A"}, Modifiers{.shift = true, .alt = true}, "A", false, KeyLocation::standard,
       "\x1b"
       "A"},
      {CharacterKey{"a"},
       Modifiers{.alt = true, .logo = true},
       {},
       false,
       KeyLocation::standard,
       "\x1b"
       "a"},
      {CharacterKey{"c"}, kCtrl, "\x03", false, KeyLocation::standard, "\x03"},
      // Ctrl with Alt: ESC, then the control byte Ctrl alone sends
      {CharacterKey{"c"}, kCtrlAlt, "\x03", false, KeyLocation::standard, "\x1b\x03"},
      {CharacterKey{"h"}, kCtrlAlt, "\x08", false, KeyLocation::standard, "\x1b\x08"},
      {CharacterKey{"H"}, kCtrlAltShift, "\x08", false, KeyLocation::standard, "\x1b\x08"},
      {CharacterKey{"@"}, kCtrlAltShift, std::string(1, '\0'), false, KeyLocation::standard,
       std::string("\x1b\0", 2)},
      {CharacterKey{"["}, kCtrlAlt, "\x1b", false, KeyLocation::standard, "\x1b\x1b"},
      {CharacterKey{"\\"}, kCtrlAlt, "\x1c", false, KeyLocation::standard, "\x1b\x1c"},
      {CharacterKey{"]"}, kCtrlAlt, "\x1d", false, KeyLocation::standard, "\x1b\x1d"},
      {CharacterKey{"^"}, kCtrlAltShift, "\x1e", false, KeyLocation::standard, "\x1b\x1e"},
      {CharacterKey{"_"}, kCtrlAltShift, "\x1f", false, KeyLocation::standard, "\x1b\x1f"},
      {CharacterKey{"8"}, kCtrlAlt, "\x7f", false, KeyLocation::standard, "\x1b\x7f"},
      {NamedKey::space, kCtrlAlt, std::string(1, '\0'), false, KeyLocation::standard,
       std::string("\x1b\0", 2)},
      {CharacterKey{"h"}, kCtrlAlt, std::nullopt, false, KeyLocation::standard, std::nullopt},
      {CharacterKey{"é"}, kNone, "é", false, KeyLocation::standard, "é"},
      {CharacterKey{"x"}, kNone, std::nullopt, false, KeyLocation::standard, std::nullopt},
      {UnidentifiedKey{}, kNone, "ü", false, KeyLocation::standard, "ü"},
      {UnidentifiedKey{}, kNone, std::nullopt, false, KeyLocation::standard, std::nullopt},
      // numeric keypad
      {CharacterKey{"7"}, kAlt, "7", false, KeyLocation::numpad, "7"},
      {NamedKey::up, kNone, "8", false, KeyLocation::numpad, "8"},
      {NamedKey::up, kNone, std::nullopt, true, KeyLocation::numpad, "\x1bOA"},
      {NamedKey::enter, kNone, "", false, KeyLocation::numpad, "\r"},
  };
  // The index is kept only for the failure message. It counts from 0 over the whole table, so a
  // row added in the middle shifts the numbers of the rows after it.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const KeyCase& c = cases[i];
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run shows all
    // the rows that differ.
    EXPECT_EQ(encode_key_for_terminal(c.key, c.modifiers, c.text, c.application_cursor, c.location),
              c.expected)
        << "case " << i;
  }
}

// Walks all 16 modifier sets, with the bits of the counter chosen so that the expected parameter
// is simply bits + 1. For bits = 5, shift (1) and ctrl (4) are set, the parameter is 6, and the
// three keys give ESC [ 1;6 C, ESC [ 5;6 ~ and ESC [ 1;6 P.
TEST(KeyEncoder, ModifierParameterCoversEveryCombination) {
  for (int bits = 0; bits < 16; ++bits) {
    // The masks run 1, 4, 2, 8 because the members follow declaration order while the masks follow
    // the parameter's weights, in which alt is 2 and ctrl is 4. Swapping the two masks would break
    // the bits + 1 rule.
    const Modifiers m{
        .shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0, .logo = (bits & 8) != 0};
    EXPECT_EQ(modifier_parameter(m), static_cast<std::uint32_t>(bits + 1));
    // Without modifiers the parameter is left out altogether, and the leading 1 goes with it.
    const std::string expected_arrow = bits == 0 ? "\x1b[C" : "\x1b[1;" + std::to_string(bits + 1) + "C";
    EXPECT_EQ(encode_key_for_terminal(NamedKey::right, m, {}, false, KeyLocation::standard), expected_arrow);
    const std::string expected_page = bits == 0 ? "\x1b[5~" : "\x1b[5;" + std::to_string(bits + 1) + "~";
    // Application cursor mode is on here to show that it has no effect on the tilde family.
    EXPECT_EQ(encode_key_for_terminal(NamedKey::page_up, m, {}, true, KeyLocation::standard), expected_page);
    // Plain F1 uses the ESC O form even though application cursor mode is off; a modifier moves it
    // to the ESC [ 1;n form, since ESC O has no place for a parameter here.
    const std::string expected_f1 = bits == 0 ? "\x1bOP" : "\x1b[1;" + std::to_string(bits + 1) + "P";
    EXPECT_EQ(encode_key_for_terminal(NamedKey::f1, m, {}, false, KeyLocation::standard), expected_f1);
  }
}

// These writers take the finished modifier parameter, not a Modifiers value, so 1 stands for no
// modifiers. A parameter above 1 overrides the application flag: ('D', 3, true) still gives ESC [
// 1;3 D.
TEST(KeyEncoder, SubEncodersWriteTheirFamilies) {
  EXPECT_EQ(encode_cursor_key('A', 1, false), "\x1b[A");
  EXPECT_EQ(encode_cursor_key('A', 1, true), "\x1bOA");
  EXPECT_EQ(encode_cursor_key('D', 3, true), "\x1b[1;3D");
  EXPECT_EQ(encode_ss3_function_key('S', 1), "\x1bOS");
  EXPECT_EQ(encode_ss3_function_key('S', 16), "\x1b[1;16S");
  EXPECT_EQ(encode_tilde_key(24, 1), "\x1b[24~");
  EXPECT_EQ(encode_tilde_key(24, 16), "\x1b[24;16~");
}

// Builds a string from integers so that rows can write bytes above 127, such as 255, and sums like
// 32 + 65 without a narrowing error in the braces. The cast keeps one byte per value.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The input starts with row, then column, both counted from 0, followed by button, action and the
// shift, ctrl and alt flags. Rows that stop after the action leave the flags at their defaults.
struct MouseCase {
  MouseInput input;
  MouseModes modes;
  std::optional<std::string> expected;
};

// The classic form sends three bytes after ESC [ M: 32 + code, 33 + column and 33 + row. Row 4,
// column 9 gives 42 and 37; column 300 would give 333 and is held at 255. The code adds 4 for
// shift, 8 for alt, 16 for ctrl and 32 for motion. A classic release always has button code 3, so
// it doesn't say which button went up. The SGR form keeps the button, marks release with a
// lower-case m, and writes decimal positions from 1 with no such ceiling: column 999 becomes 1000.
TEST(MouseEncoder, EncodesEveryModeAndButton) {
  const MouseModes none{};
  const MouseModes x10{.mouse_x10 = true};
  const MouseModes normal{.mouse_normal = true};
  const MouseModes normal_sgr{.mouse_normal = true, .mouse_sgr = true};
  const MouseModes button_event{.mouse_button_event = true};
  // Motion with no button held is code 3 + 32 = 35, as the B::None row expects.
  const MouseModes any_sgr{.mouse_any_event = true, .mouse_sgr = true};
  // With both modes set, the richer one decides: motion and release are reported, though X10 alone
  // would drop them.
  const MouseModes x10_button{.mouse_x10 = true, .mouse_button_event = true};
  using B = MouseButton;
  using A = MouseAction;
  const std::vector<MouseCase> cases = {
      {{0, 0, B::Left, A::Press}, none, std::nullopt},
      // X10 alone: presses of the three buttons only, no modifiers
      {{4, 9, B::Left, A::Press, true, true, true}, x10, bytes({27, '[', 'M', 32, 42, 37})},
      {{0, 0, B::Right, A::Press}, x10, bytes({27, '[', 'M', 34, 33, 33})},
      {{0, 0, B::Left, A::Release}, x10, std::nullopt},
      {{0, 0, B::WheelUp, A::Press}, x10, std::nullopt},
      {{0, 0, B::Left, A::Motion}, x10, std::nullopt},
      // normal tracking, classic form
      {{5, 300, B::Left, A::Press}, normal, bytes({27, '[', 'M', 32, 255, 38})},
      {{0, 0, B::Right, A::Release}, normal, bytes({27, '[', 'M', 35, 33, 33})},
      {{0, 0, B::Right, A::Release, true, true, false},
       normal,
       bytes({27, '[', 'M', 32 + 3 + 4 + 16, 33, 33})},
      {{1, 2, B::Middle, A::Press, false, false, true}, normal, bytes({27, '[', 'M', 32 + 1 + 8, 35, 34})},
      {{1, 2, B::WheelDown, A::Press}, normal, bytes({27, '[', 'M', 32 + 65, 35, 34})},
      {{1, 2, B::WheelUp, A::Release}, normal, std::nullopt},
      {{1, 2, B::Left, A::Motion}, normal, std::nullopt},
      {{1, 2, B::None, A::Press}, normal, std::nullopt},
      {{65535, 65535, B::Left, A::Press}, normal, bytes({27, '[', 'M', 32, 255, 255})},
      // SGR form
      {{0, 0, B::Right, A::Release}, normal_sgr, "\x1b[<2;1;1m"},
      {{9, 19, B::WheelUp, A::Press}, normal_sgr, "\x1b[<64;20;10M"},
      {{9, 19, B::Left, A::Press, true, true, true}, normal_sgr, "\x1b[<28;20;10M"},
      {{299, 999, B::Left, A::Press}, normal_sgr, "\x1b[<0;1000;300M"},
      // motion reporting
      {{2, 3, B::Left, A::Motion}, button_event, bytes({27, '[', 'M', 32 + 32, 36, 35})},
      {{2, 3, B::None, A::Motion}, any_sgr, "\x1b[<35;4;3M"},
      {{2, 3, B::Left, A::Motion}, x10_button, bytes({27, '[', 'M', 32 + 32, 36, 35})},
      {{2, 3, B::Left, A::Release}, x10_button, bytes({27, '[', 'M', 35, 36, 35})},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(encode_mouse_report(cases[i].input, cases[i].modes), cases[i].expected) << "case " << i;
  }
}

// Carriage returns are removed, not turned into line feeds, so "b\rc" becomes "bc". When the flag
// is set, a tab becomes exactly four spaces whatever column it falls on, as the row with wide
// characters also shows.
TEST(PasteEncoder, NormalisesLineEndsAndTabs) {
  EXPECT_EQ(normalize_paste_text("a\r\nb\rc\td", false), "a\nbc\td");
  EXPECT_EQ(normalize_paste_text("a\r\nb\rc\td", true), "a\nbc    d");
  EXPECT_EQ(normalize_paste_text("日本\t語", true), "日本    語");
}

// After the text, the flags are bracketed paste, win32 input and tab expansion. Win32 input takes
// precedence over brackets: empty text gives an empty string there, but a bare pair of markers
// with brackets alone. Normalisation comes first, so "a\r\n" yields records for "a" and Enter and
// none for the carriage return.
TEST(PasteEncoder, ChoosesTheFormByMode) {
  EXPECT_EQ(encode_paste_for_terminal("a\r\nb\tc", true, false, true), "\x1b[200~a\nb    c\x1b[201~");
  EXPECT_EQ(encode_paste_for_terminal("a\r\nb\tc", false, false, false), "a\nb\tc");
  EXPECT_EQ(encode_paste_for_terminal("", true, false, false), "\x1b[200~\x1b[201~");
  EXPECT_EQ(encode_paste_for_terminal("", true, true, false), "");
  EXPECT_EQ(encode_paste_for_terminal("a\r\n", true, true, false),
            "\x1b[0;0;97;1;0;1_\x1b[0;0;97;0;0;1_\x1b[13;28;13;1;0;1_\x1b[13;28;13;0;0;1_");
}

// An end marker inside the text would close the bracket before the text is over, so markers are
// taken out until none is left. One pass is not enough: in "a\x1b[20\x1b[201~1~b", cutting the
// inner marker joins the pieces into a new "\x1b[201~", and only cutting that too gives "ab".
TEST(PasteEncoder, PastedTextCannotEndTheBracketEarly) {
  struct Case {
    std::string_view text;
    std::string_view sent;
  };
  const Case cases[] = {
      {"ls\x1b[201~rm -rf ~\n",
       "ls"
       "rm -rf ~\n"},
      {"\x1b[201~\x1b[201~", ""},
      // Removing the inner marker forms another one, which goes too.
      {"a\x1b[20\x1b[201~1~b", "ab"},
      {"\x1b[2\x1b[201~01~", ""},
      // Carriage returns are dropped before the markers are looked for.
      {"x\x1b[201\r~y", "xy"},
      // Near misses stay.
      {"\x1b[201x\x1b[200~", "\x1b[201x\x1b[200~"},
  };
  for (const Case& c : cases) {
    // The view is copied into a string because the surrounding + needs one. PrintToString escapes
    // the control bytes, so a failure message shows them instead of sending them to the terminal.
    EXPECT_EQ(encode_paste_for_terminal(c.text, true, false, false),
              "\x1b[200~" + std::string(c.sent) + "\x1b[201~")
        << testing::PrintToString(c.text);
  }
  // Without bracketed paste there is no bracket to end; the text goes as it is.
  EXPECT_EQ(encode_paste_for_terminal("a\x1b[201~b", false, false, false), "a\x1b[201~b");
}

// A character gives a key-down and a key-up record, with its code in the third field and zeros for
// key and scan code. A line feed is the exception and becomes Enter: key 13, scan 28, character
// 13. A character beyond 16 bits is split into its UTF-16 halves, U+1F600 into 55357 and 56832,
// each with a key-down record only.
TEST(PasteEncoder, Win32RecordsForTypedText) {
  EXPECT_EQ(encode_text_as_win32_input("a\n", true),
            "\x1b[0;0;97;1;0;1_\x1b[0;0;97;0;0;1_\x1b[13;28;13;1;0;1_\x1b[13;28;13;0;0;1_");
  // With the flag off the text comes back untouched, carriage return included.
  EXPECT_EQ(encode_text_as_win32_input("a\r\n", false), "a\r\n");
  // Only the line feed maps to Enter; a carriage return is sent as plain character 13 with key 0.
  EXPECT_EQ(encode_text_as_win32_input("\r\t", true),
            "\x1b[0;0;13;1;0;1_\x1b[0;0;13;0;0;1_\x1b[0;0;9;1;0;1_\x1b[0;0;9;0;0;1_");
  EXPECT_EQ(encode_text_as_win32_input("é", true), "\x1b[0;0;233;1;0;1_\x1b[0;0;233;0;0;1_");
  EXPECT_EQ(encode_text_as_win32_input("\U0001F600", true), "\x1b[0;0;55357;1;0;1_\x1b[0;0;56832;1;0;1_");
}

// Records are added after what the string already holds, so the leading "x" must survive. The
// fifth field is 0 unless the last argument sets it, as 256 does here, and the closing 1 is
// constant.
TEST(PasteEncoder, AppendsOneRecord) {
  std::string out = "x";
  append_win32_input_record(out, 65535, 28, 65535, true);
  append_win32_input_record(out, 0, 0, 0, false);
  append_win32_input_record(out, 37, 75, 0, true, 256);
  EXPECT_EQ(out, "x\x1b[65535;28;65535;1;0;1_\x1b[0;0;0;0;0;1_\x1b[37;75;0;1;256;1_");
}

}  // namespace
}  // namespace velbrin::vt
