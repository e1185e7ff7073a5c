/*
 * Turns runtime events into application messages through filters that keep no state of their own.
 * claim_event_filter hands what it does not take itself to general_event_filter, so both share the
 * rules for captured input and window events. Window events have a second path:
 * general_event_filter drops all but the file-drag ones, while window_event_mapper turns opening,
 * moving, focus changes and the like into window messages. dock_pointer_tracker alone writes to
 * shared data, the pointer positions, and does so under their lock.
 */
#include "app/event_filters.h"

#include "app/message_families.h"
#include "runtime/key_presses.h"

namespace velbrin::app {
namespace {

template <class T>
bool is(const runtime::RuntimeEvent& event) {
  return std::holds_alternative<T>(event);
}

// The file-drag events count as window events here, which is why general_event_filter has to let
// them through again by name. A window event type left out of this list would reach the end of
// that filter and go out as a WindowEvent when uncaptured.
bool is_window_event(const runtime::RuntimeEvent& event) {
  return is<runtime::WindowOpenedEvent>(event) || is<runtime::WindowClosedEvent>(event) ||
         is<runtime::WindowMovedEvent>(event) || is<runtime::WindowResizedEvent>(event) ||
         is<runtime::WindowRescaledEvent>(event) || is<runtime::RedrawRequested>(event) ||
         is<runtime::CloseRequested>(event) || is<runtime::WindowFocusedEvent>(event) ||
         is<runtime::WindowUnfocusedEvent>(event) || is<runtime::WindowStateChangedEvent>(event) ||
         is<runtime::FileHovered>(event) || is<runtime::FileDropped>(event) ||
         is<runtime::FilesHoveredLeft>(event) || is<runtime::WindowManagerStateEvent>(event);
}

}  // namespace

std::optional<runtime::AppMessage> general_event_filter(const runtime::RuntimeEvent& event,
                                                        runtime::Capture capture, runtime::WindowId window) {
  // Stands before the capture test, so a closed input method is reported even when the event was
  // captured.
  if (is<runtime::ImeClosed>(event)) return workspace::WindowImeClosed{window};
  if (capture == runtime::Capture::Captured) return std::nullopt;
  if (is_window_event(event)) {
    if (is<runtime::FileHovered>(event) || is<runtime::FileDropped>(event) ||
        is<runtime::FilesHoveredLeft>(event))
      return workspace::WindowEvent{event};
    return std::nullopt;
  }
  // Cursor moves go through dock_pointer_tracker, which records the position and reports the move
  // only during a drag.
  if (is<runtime::CursorMoved>(event)) return std::nullopt;
  return workspace::WindowEvent{event};
}

std::optional<runtime::AppMessage> claim_event_filter(const ClaimWindow& claim,
                                                      const runtime::RuntimeEvent& event,
                                                      runtime::Capture capture, runtime::WindowId window) {
  // Escape has to stop here: passed on, an uncaptured press would reach the claimed pane as a key,
  // while claim_release_filter answers the same event by ending the claim.
  if (runtime::is_escape_key(event)) return std::nullopt;
  if (const auto* commit = std::get_if<runtime::ImeCommit>(&event)) {
    if (capture == runtime::Capture::Captured) return std::nullopt;
    // The claim's id and input epoch travel with the input, so the receiver can tell which claim
    // and epoch it was made under.
    return panes::ClaimedPaneKeyPressed{runtime::ClaimedImeCommit{commit->text, window}, claim.claim_id,
                                        claim.input_epoch};
  }
  // A press with from_field set skips this branch and reaches general_event_filter, where it
  // becomes a WindowEvent if uncaptured.
  if (const auto* press = std::get_if<runtime::KeyPressed>(&event); press && !press->from_field) {
    if (capture == runtime::Capture::Captured) return std::nullopt;
    return panes::ClaimedPaneKeyPressed{
        runtime::ClaimedKeyInput{press->text, press->key, press->modifiers, press->location, window},
        claim.claim_id, claim.input_epoch};
  }
  // ImeClosed gets here too, so it is still reported while a claim is held.
  return general_event_filter(event, capture, window);
}

std::optional<runtime::AppMessage> claim_release_filter(const ClaimWindow& claim,
                                                        const runtime::RuntimeEvent& event) {
  const auto* press = std::get_if<runtime::ButtonPressed>(&event);
  // press is null for anything but a button press, so it is tested before its button is read.
  // Other buttons leave the claim standing.
  if (runtime::is_escape_key(event) || is<runtime::WindowUnfocusedEvent>(event) ||
      (press != nullptr && press->button == runtime::kLeftButton)) {
    return panes::InputClaimEnded{claim.claim_id};
  }
  return std::nullopt;
}

std::optional<runtime::AppMessage> dialog_escape_filter(const runtime::AppMessage& message,
                                                        const runtime::RuntimeEvent& event,
                                                        runtime::Capture capture) {
  const auto* press = std::get_if<runtime::KeyPressed>(&event);
  // Asks for a captured press, the reverse of general_event_filter, so one Escape press cannot
  // yield a message from both.
  if (press == nullptr || capture != runtime::Capture::Captured ||
      !runtime::is_named_key(press->key, runtime::NamedKey::Escape))
    return std::nullopt;
  return message;
}

std::optional<runtime::AppMessage> agent_bridge_escape_filter(const runtime::RuntimeEvent& event,
                                                              runtime::Capture capture) {
  return dialog_escape_filter(bridge::AgentBridgeDialogMessage{bridge::agent_bridge_message::CloseDialog{}},
                              event, capture);
}

std::optional<runtime::AppMessage> editor_key_filter(const runtime::RuntimeEvent& event,
                                                     runtime::Capture capture, runtime::WindowId window) {
  const auto* press = std::get_if<runtime::KeyPressed>(&event);
  if (press == nullptr || capture != runtime::Capture::Captured) return std::nullopt;
  const bool escape = runtime::is_named_key(press->key, runtime::NamedKey::Escape);
  // Either modifier is enough and further ones do not matter: Ctrl+Shift+Enter counts as submit,
  // plain Enter gives no message.
  const bool submit = runtime::is_named_key(press->key, runtime::NamedKey::Enter) &&
                      (press->modifiers & (runtime::kCtrl | runtime::kLogo)) != 0;
  if (!escape && !submit) return std::nullopt;
  // Both cases leave as the same message, so its receiver has to tell them apart by the key.
  return scheduled_input::ScheduleWindowKey{press->key, window, press->modifiers};
}

std::optional<runtime::AppMessage> window_event_mapper(const runtime::RuntimeEvent& event,
                                                       runtime::WindowId window) {
  if (const auto* opened = std::get_if<runtime::WindowOpenedEvent>(&event)) {
    return workspace::WindowGeometryChanged{window, opened->position, opened->size, opened->screen_area};
  }
  if (const auto* moved = std::get_if<runtime::WindowMovedEvent>(&event)) {
    // A move leaves the size empty and a resize leaves the position empty; a receiver must read an
    // empty field as not reported, not as zero.
    return workspace::WindowGeometryChanged{window, moved->position, std::nullopt, moved->screen_area};
  }
  if (const auto* resized = std::get_if<runtime::WindowResizedEvent>(&event)) {
    return workspace::WindowGeometryChanged{window, std::nullopt, resized->size, resized->screen_area};
  }
  if (is<runtime::WindowClosedEvent>(event)) return workspace::WindowClosed{window};
  if (const auto* rescaled = std::get_if<runtime::WindowRescaledEvent>(&event)) {
    return workspace::WindowRescaled{window, rescaled->scale_factor};
  }
  if (is<runtime::CloseRequested>(event)) return runtime::WindowCloseRequested{window};
  if (is<runtime::WindowFocusedEvent>(event)) return workspace::WindowFocused{window};
  if (is<runtime::WindowUnfocusedEvent>(event)) return workspace::WindowUnfocused{window};
  if (is<runtime::WindowManagerStateEvent>(event)) return workspace::WindowManagerStateSet{window};
  if (const auto* changed = std::get_if<runtime::WindowStateChangedEvent>(&event)) {
    // There is no default: a flag value outside the three named ones leaves the switch and ends in
    // the empty result below.
    switch (changed->flag) {
      case runtime::WindowStateFlag::Minimized:
        return workspace::WindowMinimizedReported{window, changed->on};
      case runtime::WindowStateFlag::Maximized:
        return workspace::WindowMaximizedReported{window, changed->on};
      case runtime::WindowStateFlag::Fullscreen:
        return workspace::WindowFullscreenReported{window, changed->on};
    }
  }
  return std::nullopt;
}

std::optional<runtime::AppMessage> dock_pointer_tracker(runtime::PointerPositions& positions,
                                                        const std::atomic<bool>& drag_active,
                                                        const runtime::RuntimeEvent& event,
                                                        runtime::Capture capture, runtime::WindowId window) {
  const auto* moved = std::get_if<runtime::CursorMoved>(&event);
  if (moved == nullptr) return std::nullopt;
  {
    // Recorded before the drag and capture tests, so the position is current even for captured
    // moves and outside a drag. The inner block frees the lock before the rest runs.
    std::lock_guard lock(positions.lock);
    positions.positions[window] = moved->position;
  }
  // Relaxed order is enough to read the flag alone; the positions are guarded by their own lock,
  // not by this flag.
  if (!drag_active.load(std::memory_order_relaxed) || capture == runtime::Capture::Captured)
    return std::nullopt;
  return workspace::DragMoved{window, moved->position.x, moved->position.y};
}

std::optional<runtime::AppMessage> mouse_release_listener(const runtime::RuntimeEvent& event) {
  // No capture status is taken, so a release that a widget captured still ends a grab. The message
  // goes out whether or not something was grabbed.
  if (is<runtime::ButtonReleased>(event)) return workspace::PointerGrabsReleased{};
  return std::nullopt;
}

}  // namespace velbrin::app
