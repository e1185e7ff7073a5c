#pragma once

// Filters over the runtime's event stream: which events become which messages. Each is a plain
// function of (event, capture status, window) giving at most one message.

#include <cstdint>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "runtime/app_message.h"
#include "runtime/runtime_event.h"

namespace velbrin::app {

// The input claim the claim-aware filters are paired with.
struct ClaimWindow {
  std::uint64_t claim_id = 0;
  runtime::WindowId window;
  std::uint64_t input_epoch = 0;
  friend bool operator==(const ClaimWindow&, const ClaimWindow&) = default;
};

// While no claim is held: input-method closing always, other uncaptured input (not cursor moves,
// only the file-drag window events) as `WindowEvent`.
std::optional<runtime::AppMessage> general_event_filter(const runtime::RuntimeEvent& event,
                                                        runtime::Capture capture, runtime::WindowId window);

// While a claim is held: uncaptured key presses (but those a field let pass) and input-method
// commits go to the claimed pane; Escape is left to the release filter; everything else as the
// general filter.
std::optional<runtime::AppMessage> claim_event_filter(const ClaimWindow& claim,
                                                      const runtime::RuntimeEvent& event,
                                                      runtime::Capture capture, runtime::WindowId window);

// Escape, a window losing focus or a left click ends the claim, whatever the capture status.
std::optional<runtime::AppMessage> claim_release_filter(const ClaimWindow& claim,
                                                        const runtime::RuntimeEvent& event);

// A captured Escape press (by logical key only) gives the dialog's message.
std::optional<runtime::AppMessage> dialog_escape_filter(const runtime::AppMessage& message,
                                                        const runtime::RuntimeEvent& event,
                                                        runtime::Capture capture);

// The Agent Bridge dialog's instance: a captured Escape closes the dialog.
std::optional<runtime::AppMessage> agent_bridge_escape_filter(const runtime::RuntimeEvent& event,
                                                              runtime::Capture capture);

// Captured Escape, or Enter with Ctrl or the logo key, for the scheduled-input editor and the
// scheduled tasks panel.
std::optional<runtime::AppMessage> editor_key_filter(const runtime::RuntimeEvent& event,
                                                     runtime::Capture capture, runtime::WindowId window);

// Window events to window messages.
std::optional<runtime::AppMessage> window_event_mapper(const runtime::RuntimeEvent& event,
                                                       runtime::WindowId window);

// Records every cursor position; while a dock drag is under way, uncaptured moves become
// `DragMoved`.
std::optional<runtime::AppMessage> dock_pointer_tracker(runtime::PointerPositions& positions,
                                                        const std::atomic<bool>& drag_active,
                                                        const runtime::RuntimeEvent& event,
                                                        runtime::Capture capture, runtime::WindowId window);

// Any mouse button release, anywhere.
std::optional<runtime::AppMessage> mouse_release_listener(const runtime::RuntimeEvent& event);

}  // namespace velbrin::app
