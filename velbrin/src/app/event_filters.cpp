#include "app/event_filters.h"

#include "app/message_families.h"
#include "app_runtime/key_presses.h"

namespace velbrin::app {
namespace {

template <class T>
bool is(const RuntimeEvent& event) {
  return std::holds_alternative<T>(event);
}

bool is_window_event(const RuntimeEvent& event) {
  return is<WindowOpenedEvent>(event) || is<WindowClosedEvent>(event) || is<WindowMovedEvent>(event) ||
         is<WindowResizedEvent>(event) || is<WindowRescaledEvent>(event) || is<RedrawRequested>(event) ||
         is<CloseRequested>(event) || is<WindowFocusedEvent>(event) || is<WindowUnfocusedEvent>(event) ||
         is<WindowStateChangedEvent>(event) || is<FileHovered>(event) || is<FileDropped>(event) ||
         is<FilesHoveredLeft>(event);
}

}  // namespace

std::optional<AppMessage> general_event_filter(const RuntimeEvent& event, Capture capture, WindowId window) {
  if (is<ImeClosed>(event)) return WindowImeClosed{window};
  if (capture == Capture::Captured) return std::nullopt;
  if (is_window_event(event)) {
    if (is<FileHovered>(event) || is<FileDropped>(event) || is<FilesHoveredLeft>(event))
      return WindowEvent{event};
    return std::nullopt;
  }
  if (is<CursorMoved>(event)) return std::nullopt;
  return WindowEvent{event};
}

std::optional<AppMessage> claim_event_filter(const ClaimWindow& claim, const RuntimeEvent& event,
                                             Capture capture, WindowId window) {
  if (is_escape_key(event)) return std::nullopt;
  if (const auto* commit = std::get_if<ImeCommit>(&event)) {
    if (capture == Capture::Captured) return std::nullopt;
    return ClaimedPaneKeyPressed{ClaimedImeCommit{commit->text, window}, claim.claim_id, claim.input_epoch};
  }
  if (const auto* press = std::get_if<KeyPressed>(&event); press && !press->from_field) {
    if (capture == Capture::Captured) return std::nullopt;
    return ClaimedPaneKeyPressed{
        ClaimedKeyInput{press->text, press->key, press->modifiers, press->location, window}, claim.claim_id,
        claim.input_epoch};
  }
  return general_event_filter(event, capture, window);
}

std::optional<AppMessage> claim_release_filter(const ClaimWindow& claim, const RuntimeEvent& event) {
  const auto* press = std::get_if<ButtonPressed>(&event);
  if (is_escape_key(event) || is<WindowUnfocusedEvent>(event) ||
      (press != nullptr && press->button == kLeftButton)) {
    return InputClaimEnded{claim.claim_id};
  }
  return std::nullopt;
}

std::optional<AppMessage> dialog_escape_filter(const AppMessage& message, const RuntimeEvent& event,
                                               Capture capture) {
  const auto* press = std::get_if<KeyPressed>(&event);
  if (press == nullptr || capture != Capture::Captured || !is_named_key(press->key, NamedKey::Escape))
    return std::nullopt;
  return message;
}

std::optional<AppMessage> agent_bridge_escape_filter(const RuntimeEvent& event, Capture capture) {
  return dialog_escape_filter(AgentBridgeDialogMessage{agent_bridge_message::CloseDialog{}}, event, capture);
}

std::optional<AppMessage> editor_key_filter(const RuntimeEvent& event, Capture capture, WindowId window) {
  const auto* press = std::get_if<KeyPressed>(&event);
  if (press == nullptr || capture != Capture::Captured) return std::nullopt;
  const bool escape = is_named_key(press->key, NamedKey::Escape);
  const bool submit = is_named_key(press->key, NamedKey::Enter) && (press->modifiers & (kCtrl | kLogo)) != 0;
  if (!escape && !submit) return std::nullopt;
  return ScheduleWindowKey{press->key, window, press->modifiers};
}

std::optional<AppMessage> window_event_mapper(const RuntimeEvent& event, WindowId window) {
  if (const auto* opened = std::get_if<WindowOpenedEvent>(&event)) {
    return WindowGeometryChanged{window, opened->position, opened->size, opened->screen_area};
  }
  if (const auto* moved = std::get_if<WindowMovedEvent>(&event)) {
    return WindowGeometryChanged{window, moved->position, std::nullopt, moved->screen_area};
  }
  if (const auto* resized = std::get_if<WindowResizedEvent>(&event)) {
    return WindowGeometryChanged{window, std::nullopt, resized->size, resized->screen_area};
  }
  if (is<WindowClosedEvent>(event)) return WindowClosed{window};
  if (const auto* rescaled = std::get_if<WindowRescaledEvent>(&event)) {
    return WindowRescaled{window, rescaled->scale_factor};
  }
  if (is<CloseRequested>(event)) return WindowCloseRequested{window};
  if (is<WindowFocusedEvent>(event)) return WindowFocused{window};
  if (is<WindowUnfocusedEvent>(event)) return WindowUnfocused{window};
  if (const auto* changed = std::get_if<WindowStateChangedEvent>(&event)) {
    switch (changed->flag) {
      case WindowStateFlag::Minimized:
        return WindowMinimizedReported{window, changed->on};
      case WindowStateFlag::Maximized:
        return WindowMaximizedReported{window, changed->on};
      case WindowStateFlag::Fullscreen:
        return WindowFullscreenReported{window, changed->on};
    }
  }
  return std::nullopt;
}

std::optional<AppMessage> dock_pointer_tracker(PointerPositions& positions,
                                               const std::atomic<bool>& drag_active,
                                               const RuntimeEvent& event, Capture capture, WindowId window) {
  const auto* moved = std::get_if<CursorMoved>(&event);
  if (moved == nullptr) return std::nullopt;
  {
    std::lock_guard lock(positions.lock);
    positions.positions[window] = moved->position;
  }
  if (!drag_active.load(std::memory_order_relaxed) || capture == Capture::Captured) return std::nullopt;
  return DragMoved{window, moved->position.x, moved->position.y};
}

std::optional<AppMessage> mouse_release_listener(const RuntimeEvent& event) {
  if (is<ButtonReleased>(event)) return PointerGrabsReleased{};
  return std::nullopt;
}

}  // namespace velbrin::app
