#include "vt/input_encoders.h"

#include <algorithm>

#include <fmt/format.h>

#include "textutil/utf32.h"

namespace velbrin::vt {
namespace {

using input::NamedKey;

constexpr char kEsc = '\x1b';

// The one byte Ctrl makes of a key: C0 or DEL.
bool is_control_byte(const std::string& text) {
  if (text.size() != 1) return false;
  const auto byte = static_cast<unsigned char>(text.front());
  return byte < 0x20 || byte == 0x7f;
}

std::optional<std::string> encode_named_key(NamedKey key, const input::Modifiers& modifiers, std::uint32_t m,
                                            bool application_cursor) {
  switch (key) {
    case NamedKey::up:
      return encode_cursor_key('A', m, application_cursor);
    case NamedKey::down:
      return encode_cursor_key('B', m, application_cursor);
    case NamedKey::right:
      return encode_cursor_key('C', m, application_cursor);
    case NamedKey::left:
      return encode_cursor_key('D', m, application_cursor);
    case NamedKey::home:
      return encode_cursor_key('H', m, application_cursor);
    case NamedKey::end:
      return encode_cursor_key('F', m, application_cursor);
    case NamedKey::insert:
      return encode_tilde_key(2, m);
    case NamedKey::delete_key:
      return encode_tilde_key(3, m);
    case NamedKey::page_up:
      return encode_tilde_key(5, m);
    case NamedKey::page_down:
      return encode_tilde_key(6, m);
    case NamedKey::f1:
      return encode_ss3_function_key('P', m);
    case NamedKey::f2:
      return encode_ss3_function_key('Q', m);
    case NamedKey::f3:
      return encode_ss3_function_key('R', m);
    case NamedKey::f4:
      return encode_ss3_function_key('S', m);
    case NamedKey::f5:
      return encode_tilde_key(15, m);
    case NamedKey::f6:
      return encode_tilde_key(17, m);
    case NamedKey::f7:
      return encode_tilde_key(18, m);
    case NamedKey::f8:
      return encode_tilde_key(19, m);
    case NamedKey::f9:
      return encode_tilde_key(20, m);
    case NamedKey::f10:
      return encode_tilde_key(21, m);
    case NamedKey::f11:
      return encode_tilde_key(23, m);
    case NamedKey::f12:
      return encode_tilde_key(24, m);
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

std::uint32_t modifier_parameter(const input::Modifiers& modifiers) {
  return 1 + (modifiers.shift ? 1 : 0) + (modifiers.alt ? 2 : 0) + (modifiers.ctrl ? 4 : 0) +
         (modifiers.logo ? 8 : 0);
}

std::string encode_cursor_key(char letter, std::uint32_t m, bool application_cursor) {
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
  if (location == input::KeyLocation::numpad && text && !text->empty()) return *text;
  if (const auto* named = std::get_if<NamedKey>(&key)) {
    if (auto bytes = encode_named_key(*named, modifiers, modifier_parameter(modifiers), application_cursor)) {
      return bytes;
    }
  } else if (const auto* character = std::get_if<input::CharacterKey>(&key)) {
    if (modifiers.alt && !modifiers.ctrl) return kEsc + character->text;
  }
  // Alt puts ESC before the control byte too, as xterm does; on X11 AltGr is a key of its own,
  // not Ctrl with Alt, so nothing typed through it reaches here.
  if (modifiers.alt && modifiers.ctrl && text && is_control_byte(*text)) return kEsc + *text;
  if (text) return *text;
  return std::nullopt;
}

std::optional<std::string> encode_mouse_report(const MouseInput& input, const MouseModes& modes) {
  if (!modes.mouse_x10 && !modes.mouse_normal && !modes.mouse_button_event && !modes.mouse_any_event) {
    return std::nullopt;
  }
  const bool motion = input.action == MouseAction::Motion;
  const bool tracks_motion = modes.mouse_button_event || modes.mouse_any_event;
  if (motion && !tracks_motion) return std::nullopt;

  const auto coordinate_byte = [](std::uint16_t value) {
    return static_cast<char>(32 + std::min<std::uint32_t>(value + 1u, 223u));
  };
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
      button = input.button == MouseButton::WheelUp ? 64 : 65;
      break;
    case MouseButton::None:
      if (!motion) return std::nullopt;
      button = 3;
      break;
  }
  const std::uint32_t modifier_bits = (input.shift ? 4 : 0) + (input.alt ? 8 : 0) + (input.ctrl ? 16 : 0);
  const std::uint32_t cb = button + (motion ? 32 : 0) + modifier_bits;
  const bool release = input.action == MouseAction::Release;
  if (modes.mouse_sgr) {
    return fmt::format("\x1b[<{};{};{}{}", cb, input.column + 1u, input.row + 1u, release ? 'm' : 'M');
  }
  const std::uint32_t c = release ? 3 + modifier_bits : cb;
  return std::string{
      kEsc, '[', 'M', static_cast<char>(32 + c), coordinate_byte(input.column), coordinate_byte(input.row)};
}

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
    if (out.ends_with(kPasteEnd)) out.resize(out.size() - kPasteEnd.size());
  }
  return out;
}

std::string encode_paste_for_terminal(std::string_view text, bool bracketed_paste, bool win32_input,
                                      bool expand_tabs) {
  std::string normalized = normalize_paste_text(text, expand_tabs);
  if (win32_input) return encode_text_as_win32_input(normalized, true);
  if (bracketed_paste) {
    return std::string(kPasteStart) + strip_paste_end_markers(normalized) + std::string(kPasteEnd);
  }
  return normalized;
}

std::string encode_text_as_win32_input(std::string_view text, bool win32_input) {
  if (!win32_input) return std::string(text);
  std::string out;
  out.reserve(text.size() * 36);
  for (const char32_t ch : textutil::decode_utf8(text)) {
    if (ch == U'\n') {
      append_win32_input_record(out, 13, 28, 13, true);
      append_win32_input_record(out, 13, 28, 13, false);
    } else if (ch < 0x10000) {
      const auto unit = static_cast<std::uint16_t>(ch);
      append_win32_input_record(out, 0, 0, unit, true);
      append_win32_input_record(out, 0, 0, unit, false);
    } else {
      const char32_t v = ch - 0x10000;
      append_win32_input_record(out, 0, 0, static_cast<std::uint16_t>(0xD800 + (v >> 10)), true);
      append_win32_input_record(out, 0, 0, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)), true);
    }
  }
  return out;
}

void append_win32_input_record(std::string& out, std::uint16_t vk, std::uint16_t sc, std::uint16_t uc,
                               bool key_down, std::uint32_t control_state) {
  fmt::format_to(std::back_inserter(out), "\x1b[{};{};{};{};{};1_", vk, sc, uc, key_down ? 1 : 0,
                 control_state);
}

}  // namespace velbrin::vt
