/*
 * Builds the palette row that schedules input for a pane, or gives none when there is no pane that
 * could take it.
 */
#include "palette/schedule_palette_entry.h"

#include "agents/scheduled_targets.h"
#include "panes/session_lists.h"
#include "scheduled_input/scheduled_binding.h"

namespace velbrin::palette {

std::optional<PaletteEntry> schedule_input_palette_entry(const runtime::PanesState& panes,
                                                         std::optional<dock::PaneId> target) {
  if (!target || !agents::pane_can_receive_input(panes, *target)) return std::nullopt;
  // The dereference relies on the test above having refused a pane without a session, for which
  // find gives null.
  const pane_table::PaneSession& session = *panes.panes.find(*target);
  return PaletteEntry{
      .title = "Schedule input in current session",
      .subtitle = std::string(panes::session_kind_name(session.kind)) + " \u00b7 " +
                  scheduled_input::session_project_label(session),
      .action = action::ScheduleInput{*target},
      .category = PaletteCategory::Session,
  };
}

}  // namespace velbrin::palette
