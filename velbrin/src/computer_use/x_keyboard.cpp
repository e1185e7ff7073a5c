#include "computer_use/x_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace velbrin::computer_use {
namespace {

// Clients re-read a changed keyboard map only when they look a key up: give them time on both
// sides of a key sent on a temporarily mapped code.
constexpr auto kMapSettle = std::chrono::milliseconds(40);

KeySym character_symbol(char32_t character) {
  if (character == U'\n' || character == U'\r') return XK_Return;
  if (character == U'\t') return XK_Tab;
  if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF)) return character;
  return 0x01000000 | character;
}

expected<void, std::string> send_code(Display* display, KeyCode code, bool down) {
  if (XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime) == 0)
    return fail(std::string("XTEST key event was refused"));
  return {};
}

expected<void, std::string> tap_code(const XSession& session, KeyCode code, bool shifted) {
  Display* display = session.display();
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (shifted) {
    if (auto pressed = send_code(display, shift, true); !pressed) return pressed;
  }
  auto result = send_code(display, code, true);
  if (result) result = send_code(display, code, false);
  if (shifted) (void)send_code(display, shift, false);
  XSync(display, False);
  return result;
}

// The level of the code's first group that yields the symbol, when it is the plain or shifted one.
std::optional<bool> shifted_level(Display* display, KeyCode code, KeySym symbol) {
  for (int level = 0; level < 2; ++level)
    if (XkbKeycodeToKeysym(display, code, 0, level) == symbol) return level == 1;
  return std::nullopt;
}

std::optional<KeyCode> spare_code(Display* display) {
  int low = 0, high = 0;
  XDisplayKeycodes(display, &low, &high);
  int per_code = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per_code);
  if (map == nullptr) return std::nullopt;
  std::unique_ptr<KeySym, int (*)(void*)> owned(map, XFree);
  for (int code = high; code >= low; --code) {
    bool empty = true;
    for (int i = 0; i < per_code && empty; ++i) empty = map[(code - low) * per_code + i] == NoSymbol;
    if (empty) return static_cast<KeyCode>(code);
  }
  return std::nullopt;
}

expected<void, std::string> type_through_spare_code(const XSession& session, KeySym symbol,
                                                    char32_t character) {
  Display* display = session.display();
  const auto code = spare_code(display);
  if (!code)
    return fail(fmt::format("no free key code to enter U+{:04X}", static_cast<std::uint32_t>(character)));
  KeySym symbols[2] = {symbol, symbol};
  XChangeKeyboardMapping(display, *code, 2, symbols, 1);
  XSync(display, False);
  std::this_thread::sleep_for(kMapSettle);
  auto result = tap_code(session, *code, false);
  std::this_thread::sleep_for(kMapSettle);
  KeySym none[2] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(display, *code, 2, none, 1);
  XSync(display, False);
  return result;
}

}  // namespace

expected<void, std::string> send_key(const XSession& session, KeySym symbol, bool down) {
  const KeyCode code = XKeysymToKeycode(session.display(), symbol);
  if (code == 0) return fail(fmt::format("no key code for key symbol 0x{:X}", symbol));
  auto result = send_code(session.display(), code, down);
  XSync(session.display(), False);
  return result;
}

expected<void, std::string> type_character(const XSession& session, char32_t character) {
  Display* display = session.display();
  const KeySym symbol = character_symbol(character);
  if (const KeyCode code = XKeysymToKeycode(display, symbol); code != 0) {
    if (const auto shifted = shifted_level(display, code, symbol)) return tap_code(session, code, *shifted);
  }
  return type_through_spare_code(session, symbol, character);
}

}  // namespace velbrin::computer_use
