#include "agents/dock_panel.h"

#include "agents/dock_header.h"
#include "agents/session_card.h"
#include "agents/session_palette_messages.h"
#include "app_runtime/sidebar_panel.h"
#include "panes/session_messages.h"
#include "widget_style/other_styles.h"
#include "workspace/window_focused_pane.h"

namespace velbrin::view {
namespace {

// Claude Code names its effort once for all its sessions; a session that reports none shows it.
app::SessionRow with_shared_effort(app::SessionRow row, const app::AgentsState& agents) {
  if (row.kind == pane_table::SessionKind::ClaudeCode && !row.live_status.effort)
    row.live_status.effort = agents.claude_effort_level;
  return row;
}

AppElement no_agents_note(const app::LookState& look) {
  return ui::container(fixed_label("No active agents", 10, token(look, ThemeSlot::text_muted)))
      .width(Length::fill())
      .align_x(element::Align::center)
      .padding(Padding{16, 8, 16, 8});
}

}  // namespace

AppElement agent_dock_panel(const app::AgentsState& agents, const app::LookState& look,
                            const app::ScheduledInputState& scheduled_input, app::WindowId id,
                            const app::WindowState& window, float width, std::int64_t now_ms) {
  const AgentCardContext context{
      width, 1, agents.spinner_frame, now_ms, &scheduled_input.scheduled_inputs, &look.theme};
  const std::optional<dock::PaneId> focused = window_focused_pane(window);
  std::vector<AppElement> cards;
  for (const app::SessionRow& row : agents.session_rows) {
    if (row.kind == pane_table::SessionKind::Shell) continue;
    AgentCardMessages messages{app::RevealSessionPane{row.pane}, app::OpenSessionPalette{id, row.pane},
                               app::ExpandSessionRow{row.pane}};
    const AgentCardFlags flags{.expanded = agents.expanded_session_rows.contains(row.pane),
                               .selected = focused == row.pane};
    cards.push_back(
        sidebar_status_view(with_shared_effort(row, agents), std::move(messages), flags, context));
  }
  if (cards.empty()) cards.push_back(no_agents_note(look));
  AppElement body = ui::container(ui::column(std::move(cards)).spacing(4).width(Length::fill()))
                        .width(Length::fill())
                        .padding(Padding{4, 8, 8, 2});
  AppElement list = ui::scrollable(std::move(body))
                        .height(Length::fill())
                        .style(widget_style::overlay_scroll_style(token(look, ThemeSlot::text_muted)));
  return sidebar_panel("Agents", agent_dock_header(look, scheduled_input, id), std::move(list), look, 1);
}

}  // namespace velbrin::view
