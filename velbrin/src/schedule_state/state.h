#pragma once

// Scheduled input's slice of the application state: the stored schedule, the editor, the
// scheduled tasks panel with its error line, and the names of records made in this run.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/editor_content.h"
#include "runtime/ids.h"
#include "schedule_state/schedule_form.h"
#include "stores/scheduled_input.h"

namespace velbrin::schedule_state {

struct ScheduledInputEditor {
  runtime::WindowId window;
  dock::PaneId pane;
  runtime::EditorContent instruction;  // the text to send
  std::string session_token;           // of the pane's session when the editor opened
  ScheduleForm form;
  std::optional<std::string> error;  // of the last failed create
  bool submit = true;                // Enter follows the text
  bool wait_for_ready = true;        // delivery waits for an idle agent
};

struct ScheduledInputState {
  // Filled by application boot: the schedule's store (none without its folder) and its records.
  std::optional<std::filesystem::path> scheduled_input_store;
  std::vector<stores::ScheduledInput> scheduled_inputs;
  std::optional<ScheduledInputEditor> scheduled_input_editor;
  // The scheduled tasks panel's window while it is open, and the panel's error line.
  std::optional<runtime::WindowId> scheduled_panel_window;
  std::optional<std::string> schedule_error;
  std::uint64_t scheduled_input_counter = 0;  // names records made in this run apart
};

}  // namespace velbrin::schedule_state
