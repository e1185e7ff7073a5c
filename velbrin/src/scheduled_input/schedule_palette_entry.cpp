/*
 * Builds the command palette's entry for scheduling input into the target pane, or none when there
 * is no such pane to take it.
 */
#include "scheduled_input/schedule_palette_entry.h"

#include "panes/session_lists.h"
#include "scheduled_input/scheduled_binding.h"

namespace velbrin::scheduled_input {

std::optional<palette::PaletteEntry> schedule_input_palette_entry(const app::PanesState& panes,
                                                                  std::optional<dock::PaneId> target) {
  // Has to come first: the next line dereferences the found session without a test, relying on
  // pane_can_receive_input to refuse a pane missing from the table.
  if (!target || !pane_can_receive_input(panes, *target)) return std::nullopt;
  const pane_table::PaneSession& session = *panes.panes.find(*target);
  return palette::PaletteEntry{
      .title = "Schedule input in current session",
      .subtitle = std::string(handlers::session_kind_name(session.kind)) + " \u00b7 " +
                  session_project_label(session),
      .action = palette::action::ScheduleInput{*target},
      .category = palette::PaletteCategory::Session,
  };
}

}  // namespace velbrin::scheduled_input
