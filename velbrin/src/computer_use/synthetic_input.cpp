#include "computer_use/synthetic_input.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

#include "computer_use/desktop_windows.h"
#include "computer_use/key_chord.h"
#include "computer_use/utf8_characters.h"
#include "computer_use/x_keyboard.h"

namespace velbrin::computer_use {
namespace {

constexpr unsigned kLeftButton = 1, kMiddleButton = 2, kRightButton = 3, kWheelUp = 4, kWheelDown = 5;

unsigned button_named(std::string_view name) {
  if (name == "right") return kRightButton;
  if (name == "middle") return kMiddleButton;
  return kLeftButton;
}

expected<void, std::string> press_button(const XSession& session, unsigned button) {
  Display* display = session.display();
  if (XTestFakeButtonEvent(display, button, True, CurrentTime) == 0 ||
      XTestFakeButtonEvent(display, button, False, CurrentTime) == 0) {
    XSync(display, False);
    return fail(std::string("XTEST button event was refused"));
  }
  XSync(display, False);
  return {};
}

KeySym modifier_symbol(Modifier modifier) {
  switch (modifier) {
    case Modifier::Control:
      return XK_Control_L;
    case Modifier::Shift:
      return XK_Shift_L;
    case Modifier::Alt:
      return XK_Alt_L;
    case Modifier::Meta:
      return XK_Super_L;
  }
  return XK_Control_L;
}

KeySym named_symbol(NamedKey key) {
  switch (key) {
    case NamedKey::Return:
      return XK_Return;
    case NamedKey::Tab:
      return XK_Tab;
    case NamedKey::Escape:
      return XK_Escape;
    case NamedKey::Space:
      return XK_space;
    case NamedKey::Backspace:
      return XK_BackSpace;
    case NamedKey::Delete:
      return XK_Delete;
    case NamedKey::Home:
      return XK_Home;
    case NamedKey::End:
      return XK_End;
    case NamedKey::PageUp:
      return XK_Page_Up;
    case NamedKey::PageDown:
      return XK_Page_Down;
    case NamedKey::Up:
      return XK_Up;
    case NamedKey::Down:
      return XK_Down;
    case NamedKey::Left:
      return XK_Left;
    case NamedKey::Right:
      return XK_Right;
  }
  return XK_Return;
}

expected<void, std::string> click_key(const XSession& session, const ChordKey& key) {
  if (const auto* character = std::get_if<CharacterKey>(&key))
    return type_character(session, character->character);
  const KeySym symbol = named_symbol(std::get<NamedKey>(key));
  if (auto pressed = send_key(session, symbol, true); !pressed) return pressed;
  return send_key(session, symbol, false);
}

}  // namespace

expected<void, std::string> click_at(std::int32_t x, std::int32_t y, std::string_view button,
                                     std::uint32_t count) {
  auto session = XSession::open();
  if (!session) return fail(session.error());
  if (auto moved = move_cursor_to(*session, x, y); !moved) return moved;
  const unsigned chosen = button_named(button);
  for (std::uint32_t i = 0; i < std::max<std::uint32_t>(count, 1); ++i) {
    if (auto clicked = press_button(*session, chosen); !clicked) return clicked;
  }
  return {};
}

expected<void, std::string> scroll_wheel(std::int32_t dy, const std::stop_token& stop) {
  auto session = XSession::open();
  if (!session) return fail(session.error());
  const unsigned button = dy > 0 ? kWheelDown : kWheelUp;
  const auto notches = static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(dy)));
  for (std::uint32_t i = 0; i < notches && !stop.stop_requested(); ++i) {
    if (auto scrolled = press_button(*session, button); !scrolled) return scrolled;
  }
  return {};
}

expected<void, std::string> type_unicode_text(std::string_view text) {
  auto session = XSession::open();
  if (!session) return fail(session.error());
  for (const char32_t character : utf8_characters(text)) {
    if (auto typed = type_character(*session, character); !typed) return typed;
  }
  return {};
}

expected<void, std::string> press_key_chord(std::string_view chord) {
  auto parsed = parse_key_chord(chord);
  if (!parsed) return fail(parsed.error());
  auto session = XSession::open();
  if (!session) return fail(session.error());
  std::size_t held = 0;
  expected<void, std::string> result;
  for (; held < parsed->modifiers.size(); ++held) {
    result = send_key(*session, modifier_symbol(parsed->modifiers[held]), true);
    if (!result) break;
  }
  if (result) result = click_key(*session, parsed->key);
  for (std::size_t i = held; i-- > 0;) (void)send_key(*session, modifier_symbol(parsed->modifiers[i]), false);
  return result;
}

}  // namespace velbrin::computer_use
