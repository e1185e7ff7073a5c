#pragma once

// Keys, touch, input-method and scale changes of a window as runtime events.

#include <QString>
#include <optional>
#include <vector>

#include "runtime/runtime_event.h"

class QInputMethodEvent;
class QKeyEvent;
class QTouchEvent;

namespace velbrin::app_qt {

// One event per touch point that changed; stationary points give nothing, a cancelled
// sequence reports every point lost.
std::vector<runtime::RuntimeEvent> touch_events(const QTouchEvent& event);

// One event per state among minimised, maximised and fullscreen that differs between the two.
std::vector<runtime::RuntimeEvent> window_state_events(Qt::WindowStates before, Qt::WindowStates now);

// Key and button events as the application's runtime events.
runtime::KeyPressed key_pressed_event(const QKeyEvent& key);
runtime::KeyReleased key_released_event(const QKeyEvent& key);
runtime::Modifiers key_modifiers(Qt::KeyboardModifiers modifiers);
// A modifier or lock pressed alone (Shift, Ctrl, Alt, AltGr, Mode_switch, the logo keys, Caps Lock,
// Num Lock): it types nothing.
bool is_lone_modifier(const QKeyEvent& key);
std::uint16_t mouse_button_code(Qt::MouseButton button);

// The UTF-16 position in `text` of the byte offset `byte` of its UTF-8 form (clamped).
int utf16_position(const QString& text, std::size_t byte);

// The byte offset in the UTF-8 form of `text` of the UTF-16 position `position` (clamped).
std::size_t utf8_offset(const QString& text, int position);

// Follows one window's composition: a preedit opens it, an empty preedit while open closes it.
// Commits made outside a composition are passed on alone.
class ImeComposition {
 public:
  std::vector<runtime::RuntimeEvent> on_input_method(const QInputMethodEvent& event);
  // The window lost focus: a composition still open ends without its text.
  std::vector<runtime::RuntimeEvent> on_focus_lost();
  bool composing() const { return composing_; }

 private:
  bool composing_ = false;
};

// A rescaled event when the device pixel ratio moved away from the one last reported.
std::optional<runtime::WindowRescaledEvent> rescale_event(std::optional<float> reported, double current);

}  // namespace velbrin::app_qt
