#pragma once

// What a key press, a mouse event or a pasted text becomes on the child's input. Pure functions:
// the caller copies the mode flags from the focused screen under its lock and writes the bytes
// to the session itself. Byte sequences are returned in std::string.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "input/key_event.h"

namespace velbrin::vt {

// xterm modifier parameter: 1 when nothing is held, up to 16.
std::uint32_t modifier_parameter(const input::Modifiers& modifiers);

std::optional<std::string> encode_key_for_terminal(const input::LogicalKey& key,
                                                   const input::Modifiers& modifiers,
                                                   const std::optional<std::string>& text,
                                                   bool application_cursor, input::KeyLocation location);

// ESC O/[ letter, or ESC [ 1 ; m letter with modifiers.
std::string encode_cursor_key(char letter, std::uint32_t m, bool application_cursor);
// ESC O letter, or ESC [ 1 ; m letter with modifiers.
std::string encode_ss3_function_key(char letter, std::uint32_t m);
// ESC [ n ~, or ESC [ n ; m ~ with modifiers.
std::string encode_tilde_key(std::uint32_t n, std::uint32_t m);

enum class MouseButton : std::uint8_t {
  Left = 0,
  Middle = 1,
  Right = 2,
  WheelUp = 3,
  WheelDown = 4,
  None = 5
};
enum class MouseAction : std::uint8_t { Press = 0, Release = 1, Motion = 2 };

struct MouseInput {
  std::uint16_t row = 0;  // 0-based; callers clamp larger values
  std::uint16_t column = 0;
  MouseButton button = MouseButton::Left;
  MouseAction action = MouseAction::Press;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct MouseModes {
  bool mouse_x10 = false;
  bool mouse_normal = false;
  bool mouse_button_event = false;
  bool mouse_any_event = false;
  bool mouse_sgr = false;
};

std::optional<std::string> encode_mouse_report(const MouseInput& input, const MouseModes& modes);

inline constexpr std::string_view kPasteStart = "\x1b[200~";
inline constexpr std::string_view kPasteEnd = "\x1b[201~";

// Drops every CR; turns HT into four spaces when expand_tabs is set.
std::string normalize_paste_text(std::string_view text, bool expand_tabs);
// Removes every end-of-paste marker, including one that removing another would form, so that
// pasted text can never end a bracketed paste early and have the rest run as typed input.
std::string strip_paste_end_markers(std::string_view text);
// Win32-input-mode records when the child asked for them, else the text between the paste
// markers (end markers stripped) in bracketed paste mode, else the text as it is.
std::string encode_paste_for_terminal(std::string_view text, bool bracketed_paste, bool win32_input,
                                      bool expand_tabs);
// In win32-input-mode every character becomes key records; otherwise the text as it is.
std::string encode_text_as_win32_input(std::string_view text, bool win32_input);
// ESC [ Vk ; Sc ; Uc ; Kd ; Cs ; 1 _ (repeat count 1).
void append_win32_input_record(std::string& out, std::uint16_t vk, std::uint16_t sc, std::uint16_t uc,
                               bool key_down, std::uint32_t control_state = 0);

}  // namespace velbrin::vt
