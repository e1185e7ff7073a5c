#pragma once

// The "Schedule input" dialog: the instruction, when it is sent, how it is sent, and the summary
// with "Create schedule". Everything it shows is worked out again from the state and the local
// clock each time the window is drawn.

#include <cstdint>
#include <optional>
#include <string>

#include "catalog_state/state.h"
#include "runtime/look_state.h"
#include "runtime/panes_state.h"
#include "runtime/view_element.h"
#include "schedule_state/state.h"
#include "stores/scheduled_input.h"

namespace velbrin::scheduled_input {

// What the dialog shows about its target and its form at `now_ms`.
struct ScheduleEditorModel {
  std::string agent_label;
  std::string session_label;
  std::optional<stores::ScheduledProject> project;
  std::optional<std::string> shown_error;
  std::optional<std::int64_t> due_at_ms;  // when validation succeeded
  std::optional<std::string> validation_error;
  std::optional<std::string> preview;
  bool can_create = false;
};

ScheduleEditorModel schedule_editor_model(const schedule_state::ScheduledInputState& schedule,
                                          const runtime::PanesState& panes,
                                          const catalog_state::ProjectCatalogState& catalog,
                                          std::int64_t now_ms);

// The dialog for the window that shows the editor; none elsewhere.
std::optional<runtime::AppElement> scheduled_editor_view(const schedule_state::ScheduledInputState& schedule,
                                                         const runtime::PanesState& panes,
                                                         const catalog_state::ProjectCatalogState& catalog,
                                                         const runtime::LookState& look,
                                                         runtime::WindowId window);
std::optional<runtime::AppElement> scheduled_editor_view(const schedule_state::ScheduledInputState& schedule,
                                                         const runtime::PanesState& panes,
                                                         const catalog_state::ProjectCatalogState& catalog,
                                                         const runtime::LookState& look,
                                                         runtime::WindowId window, std::int64_t now_ms);

}  // namespace velbrin::scheduled_input
