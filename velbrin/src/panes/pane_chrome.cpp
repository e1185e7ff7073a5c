#include "panes/pane_chrome.h"

#include <algorithm>
#include <mutex>

#include "icons/icon_set.h"
#include "live_share/transfer_progress_view.h"
#include "panes/find_bar.h"
#include "panes/pane_overlays.h"
#include "panes/session_names.h"
#include "panes/tab_entries.h"
#include "panes/terminal_pane.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"
#include "workspace/dock_messages.h"

namespace velbrin::view {
namespace {

struct Hint {
  std::string_view keys;  // after the primary modifier
  std::string_view label;
};
constexpr Hint kHints[] = {{"+Shift+T", "New tab"},
                           {"+\\", "Split pane"},
                           {"+Shift+W", "Close pane"},
                           {"+Shift+B", "Toggle sidebar"}};
constexpr std::string_view kPrimaryModifier = "Ctrl";

// What the chrome of a group reads, handed on to the parts that read several of them.
struct ChromeSlices {
  const app::PanesState& panes;
  const app::AgentsState& agents;
  const app::LookState& look;
  const app::WorkspaceState& workspace;
  const app::InputClaimsState& claims;
};

AppElement empty_group_hints(const app::LookState& look) {
  std::vector<AppElement> rows;
  for (const Hint& hint : kHints) {
    rows.push_back(ui::row(ui::container(label(std::string(kPrimaryModifier) + std::string(hint.keys), 10,
                                               token(look, ThemeSlot::text_secondary)))
                               .width(110),
                           fixed_label(hint.label, 10, token(look, ThemeSlot::text_disabled)))
                       .spacing(8));
  }
  return ui::container(ui::column(std::move(rows)).spacing(4))
      .width(Length::fill())
      .height(Length::fill())
      .center()
      .id("empty-group-hints");
}

Color tab_bar_background(const app::LookState& look) {
  return token(look, theme_is_dark(look) ? ThemeSlot::bg_base : ThemeSlot::bg_surface);
}
Color tab_bar_border(const app::LookState& look) {
  return token(look, theme_is_dark(look) ? ThemeSlot::window_border : ThemeSlot::border_subtle);
}
Color active_tab_background(const app::LookState& look) {
  return token(look, theme_is_dark(look) ? ThemeSlot::bg_surface : ThemeSlot::bg_base);
}

// The program's mark: an agent's own icon, a prompt for any other program.
AppElement agent_mark(const app::PanesState& panes, dock::PaneId pane, Color colour) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  const icons::AgentIconKind kind = session && session->agent
                                        ? static_cast<icons::AgentIconKind>(*session->agent)
                                        : icons::AgentIconKind::shell;
  return ui::container(icons::agent_icon<app::AppMessage>(kind, colour, 16)).padding(Padding{0, 0, 0, 12});
}

// An agent's state: a busy star while it works, else its attention dot; nothing for a plain
// terminal or an agent whose state is not known.
AppElement status_mark(const ChromeSlices& slices, dock::PaneId pane) {
  const std::uint8_t dot = actions::pane_attention_dot(slices.panes, slices.agents, pane);
  if (dot == actions::kNoDot) return ui::space();
  const bool working = slices.agents.attention_states.at(pane).code == app::attention_code::kWorking;
  const theme::ThemeTokens& theme = slices.look.theme;
  AppElement mark =
      working ? shared_widgets::busy_indicator<app::AppMessage>(slices.agents.spinner_frame, theme, 1)
              : shared_widgets::status_dot<app::AppMessage>(dot, theme, 1);
  return ui::container(std::move(mark))
      .padding(Padding{0, 0, 0, 12})
      .id("tab-status-" + std::to_string(pane.value));
}

AppElement tab_element(const ChromeSlices& slices, app::WindowId id, dock::NodeId group, std::size_t index,
                       dock::PaneId pane, bool active, bool shows_focus) {
  const app::LookState& look = slices.look;
  const Color text = token(look, active ? ThemeSlot::text_primary : ThemeSlot::text_muted);
  std::string title_text = actions::session_name_text(
      actions::session_name(slices.panes, slices.agents, pane), kTabTitleLimit, kTabTitleLimit);
  // A shared or joined session says so after its place, however long the place is.
  if (const pane_table::PaneSession* session = slices.panes.panes.find(pane))
    title_text += actions::share_label_suffix(*session);
  AppElement title = ui::container(label(title_text, 11, text)).padding(Padding{6, 12, 6, 12});
  AppElement close = ui::button(label("✕", 10, token(look, ThemeSlot::text_muted)))
                         .padding(Padding{0, 4, 0, 4})
                         .style(widget_style::hover_fill_button_style(
                             element::with_alpha(token(look, ThemeSlot::error), 0.45f),
                             token(look, ThemeSlot::text_muted), 4))
                         .on_press(app::CloseTab{id, group, index})
                         .id("tab-close-" + std::to_string(pane.value));
  AppElement row = ui::row(agent_mark(slices.panes, pane, text), status_mark(slices, pane), std::move(title),
                           std::move(close))
                       .align_y(element::Align::center);
  AppElement pressable = ui::mouse_area(std::move(row)).on_press(app::TabPressed{id, group, index});
  AppElement box =
      ui::container(std::move(pressable))
          .height(Length::fill())
          .align_y(element::Align::center)
          .clip()
          .style(widget_style::fill_style(active ? active_tab_background(look) : element::kTransparent));
  AppElement mark = ui::container(ui::space())
                        .width(Length::fill())
                        .height(2)
                        .style(widget_style::fill_style(active && shows_focus ? token(look, ThemeSlot::accent)
                                                                              : element::kTransparent));
  return ui::stack(std::move(box), std::move(mark)).id("tab-" + std::to_string(pane.value));
}

// The drop a dragged tab would make in this group, none when it is not over it.
const dock::DropTarget* drop_target_in(const app::WindowState& window, dock::NodeId group) {
  return window.drop_preview && window.drop_preview->group == group ? &window.drop_preview->target : nullptr;
}

// Where a tab dropped now would go in this group's strip, none without such a drop.
std::optional<std::size_t> drop_marker_index(const app::WindowState& window, dock::NodeId group) {
  const dock::DropTarget* drop = drop_target_in(window, group);
  const auto* into = drop ? std::get_if<dock::DropIntoTabs>(drop) : nullptr;
  if (!into) return std::nullopt;
  return into->index;
}

AppElement drop_marker(const app::LookState& look) {
  return ui::container(ui::space())
      .width(2)
      .height(Length::fill())
      .style(widget_style::fill_style(token(look, ThemeSlot::accent)))
      .id("tab-drop-marker");
}

AppElement tab_bar(const ChromeSlices& slices, app::WindowId id, const app::WindowState& window,
                   const GroupChrome& chrome, const dock::TabsView& tabs) {
  const app::LookState& look = slices.look;
  std::vector<AppElement> items;
  std::vector<std::size_t> positions;
  const std::optional<std::size_t> marker = drop_marker_index(window, chrome.group);
  for (std::size_t i = 0; i < tabs.panes.size(); ++i) {
    if (marker == i) items.push_back(drop_marker(look));
    positions.push_back(items.size());
    items.push_back(
        tab_element(slices, id, chrome.group, i, tabs.panes[i], i == tabs.active, chrome.shows_focus));
  }
  if (marker && *marker >= tabs.panes.size()) items.push_back(drop_marker(look));
  AppElement strip =
      ui::tab_scroll(ui::row(std::move(items)).spacing(2).height(Length::fill()), tabs.active,
                     std::move(positions), chrome.strip)
          .scrollbar(element::Scrollbar{.width = 6, .scroller_width = 6, .margin = 0, .spacing = 1})
          .style(widget_style::tab_strip_scroll_style(look.theme, tab_bar_border(look)))
          .width(Length::fill())
          .height(Length::fill());
  AppElement bar = ui::container(std::move(strip))
                       .width(Length::fill())
                       .height(kTabBarHeight)
                       .style(widget_style::bar_style(tab_bar_background(look), tab_bar_border(look), 1))
                       .id("tab-bar-" + std::to_string(chrome.group.value));
  // A press beside the tabs takes the whole group (by its active tab) for a drag.
  return ui::mouse_area(std::move(bar)).on_press(app::TabGroupPressed{id, chrome.group});
}

// `over` drawn on top of `base`, both filling the space.
AppElement layered(AppElement base, AppElement over) {
  return ui::stack(std::move(base), std::move(over)).width(Length::fill()).height(Length::fill());
}

AppElement pane_body(const ChromeSlices& slices, app::WindowId window, dock::PaneId pane) {
  const app::PanesState& panes = slices.panes;
  if (panes.panes.find(pane)) {
    const auto [across, down] = panes.terminal_padding;
    AppElement terminal = ui::container(terminal_pane_element(panes, slices.workspace, slices.claims, window,
                                                              pane, terminal_right_inset(panes)))
                              .width(Length::fill())
                              .height(Length::fill())
                              .padding(Padding::symmetric(down, across));
    AppElement scrollbar =
        ui::container(ui::pane_scrollbar(pane.value).id("pane-scrollbar-" + std::to_string(pane.value)))
            .width(Length::fill())
            .height(Length::fill())
            .align_x(element::Align::end);
    AppElement body = layered(std::move(terminal), std::move(scrollbar));
    if (const std::optional<TransferProgress> progress = pane_transfer_progress(panes, pane))
      return layered(std::move(body), transfer_card(slices.look, *progress));
    if (const std::optional<TransferProgress> relayed = relay_transfer_progress(*panes.panes.find(pane)))
      return layered(std::move(body), transfer_card(slices.look, *relayed));
    return body;
  }
  return ui::container(ui::text(ui_text::fixed_text("(closed)")))
      .width(Length::fill())
      .height(Length::fill())
      .align_x(element::Align::start)
      .align_y(element::Align::start);
}

}  // namespace

element::Rect terminal_area_in_group(const app::PanesState& panes, element::Rect group) {
  const auto [across, down] = panes.terminal_padding;
  const float top = group.y + kTabBarHeight + down;
  return {group.x + across, top, std::max(group.width - 2 * across, 0.0f),
          std::max(group.y + group.height - down - top, 0.0f)};
}

float terminal_right_inset(const app::PanesState& panes) {
  return std::max(element::kPaneScrollbarWidth - panes.terminal_padding[0], 0.0f);
}

bool shows_session_status_bar(const pane_table::PaneSession& session) {
  return session.end_state.has_value();
}

std::string pane_tab_title(const app::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return ui_text::fixed_text("(closed)");
  if (session->terminal) {
    const auto& screen = session->terminal->screen();
    std::lock_guard lock(screen->mutex);
    if (!screen->screen.display_title.empty()) return screen->screen.display_title;
  }
  return session->label;
}

void refresh_tab_strips(const app::WindowState& window) {
  std::lock_guard lock(window.tab_strips->lock);
  std::erase_if(window.tab_strips->strips,
                [&](const auto& entry) { return !window.dock.holds_group(entry.first); });
}

std::shared_ptr<tab_strip::TabStripMetrics> tab_strip_of(const app::WindowState& window, dock::NodeId group) {
  std::lock_guard lock(window.tab_strips->lock);
  auto& strip = window.tab_strips->strips[group];
  if (!strip) strip = std::make_shared<tab_strip::TabStripMetrics>();
  return strip;
}

AppElement pane_chrome_view(const app::PanesState& panes, const app::AgentsState& agents,
                            const app::LookState& look, const app::WorkspaceState& workspace,
                            const app::InputClaimsState& claims, app::WindowId id,
                            const app::WindowState& window, const GroupChrome& chrome) {
  const ChromeSlices slices{panes, agents, look, workspace, claims};
  const auto tabs = window.dock.tabs_of(chrome.group);
  if (!tabs) return ui::container(ui::text(""));
  const dock::DropTarget* drop = drop_target_in(window, chrome.group);
  if (tabs->panes.empty()) {
    // An empty group is a drop target too (the tab would become its first): the same highlight.
    if (!drop) return empty_group_hints(look);
    return layered(empty_group_hints(look), drop_highlight_layer(look, *drop));
  }

  const dock::PaneId active = tabs->panes[tabs->active];
  const pane_table::PaneSession* session = panes.panes.find(active);
  std::vector<AppElement> rows;
  rows.push_back(tab_bar(slices, id, window, chrome, *tabs));
  rows.push_back(pane_body(slices, id, active));
  if (session && shows_session_status_bar(*session))
    rows.push_back(session_status_bar(look, *session->end_state));
  AppElement content = ui::column(std::move(rows)).width(Length::fill()).height(Length::fill());
  if (std::optional<AppElement> find = open_find_bar_layer(panes, look, active, session))
    content = layered(std::move(content), std::move(*find));
  if (drop) {
    content = layered(std::move(content), drop_highlight_layer(look, *drop));
  } else if (window.file_drag_hover && chrome.group == window.dock.focused) {
    // Files hovering over the window would be attached to the focused pane: the whole group lights.
    content = layered(std::move(content), drop_highlight_layer(look, dock::DropIntoTabs{}));
  }
  element::ContainerStyle frame = widget_style::fill_style(token(look, ThemeSlot::bg_base));
  if (chrome.shows_focus && chrome.group_count >= 2)
    frame.border = element::Border{token(look, ThemeSlot::border_focus), 1, {}};
  return ui::container(std::move(content))
      .width(Length::fill())
      .height(Length::fill())
      .style(frame)
      .id("tab-group-" + std::to_string(chrome.group.value));
}

}  // namespace velbrin::view
