/*
 * Builds the dialog afresh from the current state on each call and changes nothing itself; the
 * buttons and the backdrop only send messages. The list gets three things besides the history: the
 * ids that have a placement, the id of the focused session and the loading tick. The focused id
 * comes from a lookup that goes from window to pane to session.
 */
#include "agents/session_history_dialog.h"

#include <unordered_set>

#include "agents/launcher/running_sessions.h"
#include "agents/session_history_list.h"
#include "agents/session_history_messages.h"
#include "runtime/dock_actions.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"

namespace velbrin::agents {
namespace {

runtime::AppElement header_button(std::string_view english, runtime::AppMessage message, std::string id) {
  return runtime::ui::button(runtime::ui::text(ui_text::fixed_text(english)).line_height(1.3f))
      .padding(element::Padding{5, 10, 5, 10})
      .on_press(std::move(message))
      .id(std::move(id));
}

}  // namespace

// Every step can end the search: no focused pane, or a pane no longer in the table. The table is
// checked before the polled id, so an id still held for a pane that has gone isn't returned.
std::optional<std::string> focused_agent_session_id(const agent_state::AgentsState& agents,
                                                    const runtime::PanesState& panes,
                                                    const runtime::WorkspaceState& workspace) {
  const std::optional<dock::PaneId> pane = runtime::focused_pane_id(workspace);
  if (!pane) return std::nullopt;
  const pane_table::PaneSession* session = panes.panes.find(*pane);
  if (!session) return std::nullopt;
  // The polled id wins over the one known at launch, which serves only until a poll has given one
  // and may itself be empty.
  if (std::optional<std::string> polled = polled_session_id(agents, *pane)) return polled;
  return session->launch_session_id;
}

std::optional<runtime::AppElement> session_history_dialog_view(const agent_state::AgentsState& agents,
                                                               const runtime::PanesState& panes,
                                                               const runtime::WorkspaceState& workspace,
                                                               const runtime::LookState& look) {
  // Must come before the palette is dereferenced below. A pending shutdown hides the dialog but
  // leaves its state in place.
  if (!agents.session_history_palette || workspace.pending_shutdown) return std::nullopt;
  const agent_state::SessionHistoryPalette& history = *agents.session_history_palette;
  // Only the ids are collected, not where each session is placed; the list takes them as a set.
  std::unordered_set<std::string> launched;
  for (const auto& [id, placement] : agents.session_placements) launched.insert(id);
  // Filling the width makes the titles take the room left in the header row, which puts both
  // buttons at its right end.
  runtime::AppElement titles =
      runtime::ui::column(
          runtime::fixed_label("Session history", 13, runtime::token(look, theme::ThemeSlot::text_primary)),
          runtime::label(history.project.name, 10, runtime::token(look, theme::ThemeSlot::text_muted)))
          .width(element::Length::fill());
  runtime::AppElement header =
      runtime::ui::row(std::move(titles),
                       header_button("Search", ToggleProjectSessionSearch{}, "session-history-search-button"),
                       header_button("Close", CloseProjectSessions{}, "session-history-close"))
          .spacing(4);
  runtime::AppElement card =
      runtime::ui::container(
          runtime::ui::column(
              std::move(header),
              session_history_list(history, launched, focused_agent_session_id(agents, panes, workspace),
                                   agents.project_load_ticks, look.theme))
              .spacing(8))
          .padding(16)
          .width(kSessionHistoryWidth)
          .height(kSessionHistoryHeight)
          .style(widget_style::plain_card_style(runtime::token(look, theme::ThemeSlot::bg_surface),
                                                runtime::token(look, theme::ThemeSlot::border), 1, 8))
          .id("session-history-dialog");
  // The frame gets the same message as the "Close" button, so both ways of closing take the same
  // path.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseProjectSessions{}, look.theme,
                                                          element::Padding{});
}

}  // namespace velbrin::agents
