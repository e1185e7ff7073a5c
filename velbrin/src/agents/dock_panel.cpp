#include "agents/dock_panel.h"

#include "agents/dock_header.h"
#include "agents/session_card.h"
#include "agents/session_palette_messages.h"
#include "panes/session_messages.h"
#include "runtime/sidebar_panel.h"
#include "runtime/window_focused_pane.h"
#include "widget_style/other_styles.h"

namespace velbrin::agents {
namespace {

// Claude Code names its effort once for all its sessions; a session that reports none shows it.
agent_state::SessionRow with_shared_effort(agent_state::SessionRow row,
                                           const agent_state::AgentsState& agents) {
  if (row.kind == pane_table::SessionKind::ClaudeCode && !row.live_status.effort)
    row.live_status.effort = agents.claude_effort_level;
  return row;
}

runtime::AppElement no_agents_note(const runtime::LookState& look) {
  return runtime::ui::container(
             runtime::fixed_label("No active agents", 10, runtime::token(look, theme::ThemeSlot::text_muted)))
      .width(element::Length::fill())
      .align_x(element::Align::center)
      .padding(element::Padding{16, 8, 16, 8});
}

}  // namespace

runtime::AppElement agent_dock_panel(const agent_state::AgentsState& agents, const runtime::LookState& look,
                                     const schedule_state::ScheduledInputState& scheduled_input,
                                     runtime::WindowId id, const runtime::WindowState& window, float width,
                                     std::int64_t now_ms) {
  const AgentCardContext context{
      width, 1, agents.spinner_frame, now_ms, &scheduled_input.scheduled_inputs, &look.theme};
  const std::optional<dock::PaneId> focused = runtime::window_focused_pane(window);
  std::vector<runtime::AppElement> cards;
  for (const agent_state::SessionRow& row : agents.session_rows) {
    if (row.kind == pane_table::SessionKind::Shell) continue;
    AgentCardMessages messages{panes::RevealSessionPane{row.pane}, OpenSessionPalette{id, row.pane},
                               panes::ExpandSessionRow{row.pane}};
    const AgentCardFlags flags{.expanded = agents.expanded_session_rows.contains(row.pane),
                               .selected = focused == row.pane};
    cards.push_back(
        sidebar_status_view(with_shared_effort(row, agents), std::move(messages), flags, context));
  }
  if (cards.empty()) cards.push_back(no_agents_note(look));
  runtime::AppElement body =
      runtime::ui::container(runtime::ui::column(std::move(cards)).spacing(4).width(element::Length::fill()))
          .width(element::Length::fill())
          .padding(element::Padding{4, 8, 8, 2});
  runtime::AppElement list =
      runtime::ui::scrollable(std::move(body))
          .height(element::Length::fill())
          .style(widget_style::overlay_scroll_style(runtime::token(look, theme::ThemeSlot::text_muted)));
  return runtime::sidebar_panel("Agents", agent_dock_header(look, scheduled_input, id), std::move(list), look,
                                1);
}

}  // namespace velbrin::agents
