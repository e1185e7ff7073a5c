/*
 * Turns keys, mouse events and pasted text into the bytes a terminal program reads. A key goes
 * through the numpad text, the table of coded keys and the few fixed named keys before its plain
 * text is used, and an empty optional means there is nothing to send. Mouse events become
 * X10-style or SGR reports depending on the modes set. Pastes are normalized first and then
 * written as win32 records, between paste markers, or as they are. Nothing here keeps state
 * between calls.
 */
#include "vt/input_encoders.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "textutil/utf32.h"

namespace velbrin::vt {
namespace {

using input::NamedKey;

constexpr char kEsc = '\x1b';

// The one byte Ctrl makes of a key: C0 or DEL.
bool is_control_byte(const std::string& text) {
  if (text.size() != 1) return false;
  // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
  // the test below 0x20.
  const auto byte = static_cast<unsigned char>(text.front());
  return byte < 0x20 || byte == 0x7f;
}

// How a named key reaches the program, as xterm sends it: a cursor key's final letter, a
// function key's SS3 letter, or a tilde key's number.
enum class KeyForm : std::uint8_t { cursor, ss3, tilde };
struct CodedKey {
  NamedKey key;
  KeyForm form;
  std::uint32_t code;
};
// Searched by key, so two keys may share a number, as f16 and context_menu do with 29. The code is
// a letter for the cursor and ss3 forms and a decimal number for tilde.
constexpr CodedKey kCodedKeys[] = {
    {NamedKey::up, KeyForm::cursor, 'A'},      {NamedKey::down, KeyForm::cursor, 'B'},
    {NamedKey::right, KeyForm::cursor, 'C'},   {NamedKey::left, KeyForm::cursor, 'D'},
    {NamedKey::begin, KeyForm::cursor, 'E'},   {NamedKey::home, KeyForm::cursor, 'H'},
    {NamedKey::end, KeyForm::cursor, 'F'},     {NamedKey::insert, KeyForm::tilde, 2},
    {NamedKey::delete_key, KeyForm::tilde, 3}, {NamedKey::page_up, KeyForm::tilde, 5},
    {NamedKey::page_down, KeyForm::tilde, 6},  {NamedKey::f1, KeyForm::ss3, 'P'},
    {NamedKey::f2, KeyForm::ss3, 'Q'},         {NamedKey::f3, KeyForm::ss3, 'R'},
    {NamedKey::f4, KeyForm::ss3, 'S'},         {NamedKey::f5, KeyForm::tilde, 15},
    {NamedKey::f6, KeyForm::tilde, 17},        {NamedKey::f7, KeyForm::tilde, 18},
    {NamedKey::f8, KeyForm::tilde, 19},        {NamedKey::f9, KeyForm::tilde, 20},
    {NamedKey::f10, KeyForm::tilde, 21},       {NamedKey::f11, KeyForm::tilde, 23},
    {NamedKey::f12, KeyForm::tilde, 24},       {NamedKey::f13, KeyForm::tilde, 25},
    {NamedKey::f14, KeyForm::tilde, 26},       {NamedKey::f15, KeyForm::tilde, 28},
    {NamedKey::f16, KeyForm::tilde, 29},       {NamedKey::f17, KeyForm::tilde, 31},
    {NamedKey::f18, KeyForm::tilde, 32},       {NamedKey::f19, KeyForm::tilde, 33},
    {NamedKey::f20, KeyForm::tilde, 34},       {NamedKey::f21, KeyForm::tilde, 42},
    {NamedKey::f22, KeyForm::tilde, 43},       {NamedKey::f23, KeyForm::tilde, 44},
    {NamedKey::f24, KeyForm::tilde, 45},       {NamedKey::context_menu, KeyForm::tilde, 29},
};

std::optional<std::string> encode_coded_key(NamedKey key, std::uint32_t m, bool application_cursor) {
  const auto* coded = std::ranges::find(kCodedKeys, key, &CodedKey::key);
  if (coded == std::end(kCodedKeys)) return std::nullopt;
  const auto letter = static_cast<char>(coded->code);
  switch (coded->form) {
    case KeyForm::cursor:
      return encode_cursor_key(letter, m, application_cursor);
    case KeyForm::ss3:
      return encode_ss3_function_key(letter, m);
    case KeyForm::tilde:
      return encode_tilde_key(coded->code, m);
  }
  return std::nullopt;
}

std::optional<std::string> encode_named_key(NamedKey key, const input::Modifiers& modifiers, std::uint32_t m,
                                            bool application_cursor) {
  // The table comes first and is the only user of m; the keys below look at single modifiers and
  // ignore the others, so Ctrl with Enter still gives a plain CR.
  if (auto bytes = encode_coded_key(key, m, application_cursor)) return bytes;
  switch (key) {
    case NamedKey::enter:
      // ESC CR with Alt, as xterm sends it: prompts that submit on CR take it as a new line.
      return modifiers.alt ? std::string("\x1b\r") : std::string("\r");
    case NamedKey::tab:
      return modifiers.shift ? std::string("\x1b[Z") : std::string("\t");
    case NamedKey::backspace:
      return modifiers.alt ? std::string("\x1b\x7f") : std::string("\x7f");
    case NamedKey::escape:
      return std::string(1, kEsc);
    default:
      return std::nullopt;  // no table entry: handled as text
  }
}

}  // namespace

// The held modifiers are summed as bits on top of 1: Ctrl with Shift gives 1 + 1 + 4 = 6, and Ctrl
// with Up is sent as ESC [1;5A.
std::uint32_t modifier_parameter(const input::Modifiers& modifiers) {
  return 1 + (modifiers.shift ? 1 : 0) + (modifiers.alt ? 2 : 0) + (modifiers.ctrl ? 4 : 0) +
         (modifiers.logo ? 8 : 0);
}

std::string encode_cursor_key(char letter, std::uint32_t m, bool application_cursor) {
  // Application cursor mode changes only the unmodified form; with a modifier held the sequence is
  // the same in both modes.
  if (m == 1) return std::string{kEsc, application_cursor ? 'O' : '[', letter};
  return fmt::format("\x1b[1;{}{}", m, letter);
}

std::string encode_ss3_function_key(char letter, std::uint32_t m) {
  if (m == 1) return std::string{kEsc, 'O', letter};
  return fmt::format("\x1b[1;{}{}", m, letter);
}

std::string encode_tilde_key(std::uint32_t n, std::uint32_t m) {
  if (m == 1) return fmt::format("\x1b[{}~", n);
  return fmt::format("\x1b[{};{}~", n, m);
}

std::optional<std::string> encode_key_for_terminal(const input::LogicalKey& key,
                                                   const input::Modifiers& modifiers,
                                                   const std::optional<std::string>& text,
                                                   bool application_cursor, input::KeyLocation location) {
  // Must come before the named keys, so that a numpad key that produced text sends that text and
  // not a navigation sequence. Empty text falls through to the key itself.
  if (location == input::KeyLocation::numpad && text && !text->empty()) return *text;
  if (const auto* named = std::get_if<NamedKey>(&key)) {
    if (auto bytes = encode_named_key(*named, modifiers, modifier_parameter(modifiers), application_cursor)) {
      return bytes;
    }
  } else if (const auto* character = std::get_if<input::CharacterKey>(&key)) {
    // Uses the key's own text, not the text argument. With Ctrl held as well the key goes on to
    // the control byte check below, so Ctrl+Alt+C with the text 0x03 becomes ESC 0x03.
    if (modifiers.alt && !modifiers.ctrl) return kEsc + character->text;
  }
  // Alt puts ESC before the control byte too, as xterm does; on X11 AltGr is a key of its own,
  // not Ctrl with Alt, so nothing typed through it reaches here.
  if (modifiers.alt && modifiers.ctrl && text && is_control_byte(*text)) return kEsc + *text;
  if (text) return *text;
  return std::nullopt;
}

std::optional<std::string> encode_mouse_report(const MouseInput& input, const MouseModes& modes) {
  // The SGR flag only selects the format; without one of these four modes nothing is reported.
  if (!modes.mouse_x10 && !modes.mouse_normal && !modes.mouse_button_event && !modes.mouse_any_event) {
    return std::nullopt;
  }
  const bool motion = input.action == MouseAction::Motion;
  const bool tracks_motion = modes.mouse_button_event || modes.mouse_any_event;
  if (motion && !tracks_motion) return std::nullopt;

  // One byte holds 32 plus the 1-based position, capped at 223 so that it ends at 255: column 0
  // gives 33, and column 222 and all beyond give 255. Adding 1u keeps the sum from wrapping at
  // 65535.
  const auto coordinate_byte = [](std::uint16_t value) {
    return static_cast<char>(32 + std::min<std::uint32_t>(value + 1u, 223u));
  };
  // Plain X10 mode applies only when no other tracking mode is set. It reports presses of the
  // three buttons, without modifiers and without regard to the SGR flag.
  if (modes.mouse_x10 && !modes.mouse_normal && !tracks_motion) {
    const bool plain_button = input.button == MouseButton::Left || input.button == MouseButton::Middle ||
                              input.button == MouseButton::Right;
    if (input.action != MouseAction::Press || !plain_button) return std::nullopt;
    return std::string{kEsc,
                       '[',
                       'M',
                       static_cast<char>(32 + static_cast<int>(input.button)),
                       coordinate_byte(input.column),
                       coordinate_byte(input.row)};
  }

  std::uint32_t button = 0;
  switch (input.button) {
    case MouseButton::Left:
    case MouseButton::Middle:
    case MouseButton::Right:
      button = static_cast<std::uint32_t>(input.button);
      break;
    case MouseButton::WheelUp:
    case MouseButton::WheelDown:
      if (input.action == MouseAction::Release) return std::nullopt;
      // The wheel's enum values 3 and 4 are not its codes in the report, so they are translated
      // and not cast like the buttons above.
      button = input.button == MouseButton::WheelUp ? 64 : 65;
      break;
    case MouseButton::None:
      if (!motion) return std::nullopt;
      button = 3;
      break;
  }
  const std::uint32_t modifier_bits = (input.shift ? 4 : 0) + (input.alt ? 8 : 0) + (input.ctrl ? 16 : 0);
  // Dragging the left button with Ctrl held gives 0 + 32 + 16 = 48.
  const std::uint32_t cb = button + (motion ? 32 : 0) + modifier_bits;
  const bool release = input.action == MouseAction::Release;
  if (modes.mouse_sgr) {
    // SGR keeps the button number on release and tells it apart by the final m. Its coordinates
    // are decimal, so they need no cap.
    return fmt::format("\x1b[<{};{};{}{}", cb, input.column + 1u, input.row + 1u, release ? 'm' : 'M');
  }
  // This form has no separate final letter for a release, so code 3 stands for any button:
  // releasing the right one with Shift gives 3 + 4 = 7, sent as byte 39.
  const std::uint32_t c = release ? 3 + modifier_bits : cb;
  return std::string{
      kEsc, '[', 'M', static_cast<char>(32 + c), coordinate_byte(input.column), coordinate_byte(input.row)};
}

// LF is kept, so "a\r\nb" becomes "a\nb". A tab is four spaces wherever it stands in the line.
std::string normalize_paste_text(std::string_view text, bool expand_tabs) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\t' && expand_tabs) {
      out.append(4, ' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string strip_paste_end_markers(std::string_view text) {
  // Built as a stack so that a marker formed by removing an inner one goes too.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out.push_back(c);
    // For ESC[20ESC[201~1~ the inner marker is cut at its ~, leaving ESC[20; the following 1~ then
    // completes a second marker, which is cut as well.
    if (out.ends_with(kPasteEnd)) out.resize(out.size() - kPasteEnd.size());
  }
  return out;
}

std::string encode_paste_for_terminal(std::string_view text, bool bracketed_paste, bool win32_input,
                                      bool expand_tabs) {
  std::string normalized = normalize_paste_text(text, expand_tabs);
  if (win32_input) return encode_text_as_win32_input(normalized, true);
  if (bracketed_paste) {
    // Stripping has to follow normalizing: dropping the CR in ESC[20\r1~ forms an end marker that
    // an earlier pass would have missed.
    return std::string(kPasteStart) + strip_paste_end_markers(normalized) + std::string(kPasteEnd);
  }
  return normalized;
}

std::string encode_text_as_win32_input(std::string_view text, bool win32_input) {
  if (!win32_input) return std::string(text);
  std::string out;
  // Sized for two records per input byte; the longest pair for an ASCII character is that of LF,
  // at 34 bytes.
  out.reserve(text.size() * 36);
  for (const char32_t ch : textutil::decode_utf8(text)) {
    // A newline is sent as the Enter key with CR as its character.
    if (ch == U'\n') {
      append_win32_input_record(out, 13, 28, 13, true);
      append_win32_input_record(out, 13, 28, 13, false);
    } else if (ch < 0x10000) {
      const auto unit = static_cast<std::uint16_t>(ch);
      append_win32_input_record(out, 0, 0, unit, true);
      append_win32_input_record(out, 0, 0, unit, false);
    } else {
      // Uc holds one UTF-16 unit, so a character beyond 0xFFFF is split into a surrogate pair,
      // high half first: U+1F600 leaves v = 0xF600 and gives 0xD83D and 0xDE00.
      const char32_t v = ch - 0x10000;
      append_win32_input_record(out, 0, 0, static_cast<std::uint16_t>(0xD800 + (v >> 10)), true);
      append_win32_input_record(out, 0, 0, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)), true);
    }
  }
  return out;
}

// Appends to what out already holds, so records can be chained; pressing "a" without key codes
// adds ESC [0;0;97;1;0;1_.
void append_win32_input_record(std::string& out, std::uint16_t vk, std::uint16_t sc, std::uint16_t uc,
                               bool key_down, std::uint32_t control_state) {
  fmt::format_to(std::back_inserter(out), "\x1b[{};{};{};{};{};1_", vk, sc, uc, key_down ? 1 : 0,
                 control_state);
}

}  // namespace velbrin::vt
