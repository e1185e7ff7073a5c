#pragma once

// The update of the session family: sessions closing and exiting, the repaint ticks, the
// Orchestrator's session host requests, an ended agent pane's restart and the session rows.

#include <functional>

#include "native_surface/overlay_apply.h"
#include "panes/pane_close.h"
#include "panes/pane_grids.h"
#include "panes/session_messages.h"
#include "panes/session_slices.h"
#include "runtime/message_family.h"
#include "runtime/task.h"

namespace velbrin::panes {

// What the family takes from the update besides the slices.
struct SessionFamilyContext {
  SessionCloser close;
  WindowContentView content;
  // The overlays a repaint tick may open once the native surface has hidden; built only then.
  std::function<native_surface::OverlayOpener()> opener;
  // A session host request reaches the Orchestrator's and the catalog's state, so the root answers it.
  std::function<void(SessionHostRequestArrived&)> host_request;
  // The Codex capacity retry and an ended agent pane's restart are the agents' to do, so the root
  // hands them in.
  std::function<runtime::Task()> retry_capacity;
  std::function<runtime::Task(dock::PaneId)> restart_agent_pane;
  // Set when the message changed nothing a view shows.
  bool* views_unchanged = nullptr;
};

runtime::Task update_sessions(const SessionSlices& slices, runtime::FamilyMessage<SessionMessages>& message,
                              const SessionFamilyContext& context);

}  // namespace velbrin::panes
