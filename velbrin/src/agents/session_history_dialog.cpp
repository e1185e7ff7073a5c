#include "agents/session_history_dialog.h"

#include <unordered_set>

#include "agents/launcher/running_sessions.h"
#include "agents/session_history_list.h"
#include "agents/session_history_messages.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/container_styles.h"
#include "workspace/dock_actions.h"

namespace velbrin::view {
namespace {

AppElement header_button(std::string_view english, app::AppMessage message, std::string id) {
  return ui::button(ui::text(ui_text::fixed_text(english)).line_height(1.3f))
      .padding(Padding{5, 10, 5, 10})
      .on_press(std::move(message))
      .id(std::move(id));
}

}  // namespace

std::optional<std::string> focused_agent_session_id(const app::AgentsState& agents,
                                                    const app::PanesState& panes,
                                                    const app::WorkspaceState& workspace) {
  const std::optional<dock::PaneId> pane = actions::focused_pane_id(workspace);
  if (!pane) return std::nullopt;
  const pane_table::PaneSession* session = panes.panes.find(*pane);
  if (!session) return std::nullopt;
  if (std::optional<std::string> polled = pane_table::polled_session_id(agents, *pane)) return polled;
  return session->launch_session_id;
}

std::optional<AppElement> session_history_dialog_view(const app::AgentsState& agents,
                                                      const app::PanesState& panes,
                                                      const app::WorkspaceState& workspace,
                                                      const app::LookState& look) {
  if (!agents.session_history_palette || workspace.pending_shutdown) return std::nullopt;
  const app::SessionHistoryPalette& history = *agents.session_history_palette;
  std::unordered_set<std::string> launched;
  for (const auto& [id, placement] : agents.session_placements) launched.insert(id);
  AppElement titles = ui::column(fixed_label("Session history", 13, token(look, ThemeSlot::text_primary)),
                                 label(history.project.name, 10, token(look, ThemeSlot::text_muted)))
                          .width(Length::fill());
  AppElement header =
      ui::row(std::move(titles),
              header_button("Search", app::ToggleProjectSessionSearch{}, "session-history-search-button"),
              header_button("Close", app::CloseProjectSessions{}, "session-history-close"))
          .spacing(4);
  AppElement card =
      ui::container(ui::column(std::move(header),
                               session_history_list(history, launched,
                                                    focused_agent_session_id(agents, panes, workspace),
                                                    agents.project_load_ticks, look.theme))
                        .spacing(8))
          .padding(16)
          .width(kSessionHistoryWidth)
          .height(kSessionHistoryHeight)
          .style(widget_style::plain_card_style(token(look, ThemeSlot::bg_surface),
                                                token(look, ThemeSlot::border), 1, 8))
          .id("session-history-dialog");
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseProjectSessions{},
                                                      look.theme, Padding{});
}

}  // namespace velbrin::view
