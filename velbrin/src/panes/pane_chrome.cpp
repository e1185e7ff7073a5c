/*
 * Builds the element tree of one tab group from state it only reads, and answers the questions of
 * geometry and title that go with it. pane_chrome_view looks up the group's tabs, puts the tab
 * bar, the active pane's body and, for an ended session, a status bar in a column, then layers the
 * find bar and a drop highlight over them. Presses come back as messages that name the window and
 * the group, and for a single tab its index. The window's table of tab strips is shared and
 * changes under its own lock.
 */
#include "panes/pane_chrome.h"

#include <algorithm>
#include <mutex>

#include "icons/icon_set.h"
#include "panes/dock_requests.h"
#include "panes/find_bar.h"
#include "panes/pane_overlays.h"
#include "panes/relay_transfer_progress.h"
#include "panes/session_names.h"
#include "panes/tab_entries.h"
#include "panes/terminal_pane.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::panes {
namespace {

struct Hint {
  std::string_view keys;  // after the primary modifier
  std::string_view label;
};
// Each text follows kPrimaryModifier directly, so the first row reads "Ctrl+Shift+T" and the
// second "Ctrl+\", its backslash escaped here.
constexpr Hint kHints[] = {{"+Shift+T", "New tab"},
                           {"+\\", "Split pane"},
                           {"+Shift+W", "Close pane"},
                           {"+Shift+B", "Toggle sidebar"}};
constexpr std::string_view kPrimaryModifier = "Ctrl";

// What the chrome of a group reads, handed on to the parts that read several of them.
struct ChromeSlices {
  // These are references, so a ChromeSlices must not outlive the states it was made from;
  // pane_chrome_view makes one on its stack for each call.
  const runtime::PanesState& panes;
  const agent_state::AgentsState& agents;
  const runtime::LookState& look;
  const runtime::WorkspaceState& workspace;
  const runtime::InputClaimsState& claims;
};

runtime::AppElement empty_group_hints(const runtime::LookState& look) {
  std::vector<runtime::AppElement> rows;
  for (const Hint& hint : kHints) {
    // The keys sit in a box of fixed width, so the labels beside them start at the same place in
    // each row, however long the keys are.
    rows.push_back(
        runtime::ui::row(
            runtime::ui::container(runtime::label(std::string(kPrimaryModifier) + std::string(hint.keys), 10,
                                                  runtime::token(look, theme::ThemeSlot::text_secondary)))
                .width(110),
            runtime::fixed_label(hint.label, 10, runtime::token(look, theme::ThemeSlot::text_disabled)))
            .spacing(8));
  }
  return runtime::ui::container(runtime::ui::column(std::move(rows)).spacing(4))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .center()
      .id("empty-group-hints");
}

// Paired with active_tab_background, which picks the opposite slot: a dark theme shows a
// bg_surface tab on a bg_base bar, a light theme the reverse. Changing one without the other can
// make the active tab merge with its bar.
element::Color tab_bar_background(const runtime::LookState& look) {
  return runtime::token(
      look, runtime::theme_is_dark(look) ? theme::ThemeSlot::bg_base : theme::ThemeSlot::bg_surface);
}
element::Color tab_bar_border(const runtime::LookState& look) {
  return runtime::token(
      look, runtime::theme_is_dark(look) ? theme::ThemeSlot::window_border : theme::ThemeSlot::border_subtle);
}
element::Color active_tab_background(const runtime::LookState& look) {
  return runtime::token(
      look, runtime::theme_is_dark(look) ? theme::ThemeSlot::bg_surface : theme::ThemeSlot::bg_base);
}

// The program's mark: an agent's own icon, a prompt for any other program.
runtime::AppElement agent_mark(const runtime::PanesState& panes, dock::PaneId pane, element::Color colour) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  // The cast needs both enumerations to give an agent the same number. A pane without a session
  // gets the shell icon, like one without an agent.
  const icons::AgentIconKind kind = session && session->agent
                                        ? static_cast<icons::AgentIconKind>(*session->agent)
                                        : icons::AgentIconKind::shell;
  return runtime::ui::container(icons::agent_icon<runtime::AppMessage>(kind, colour, 16))
      .padding(element::Padding{0, 0, 0, 12});
}

// An agent's state: a busy star while it works, else its attention dot; nothing for a plain
// terminal or an agent whose state is not known.
runtime::AppElement status_mark(const ChromeSlices& slices, dock::PaneId pane) {
  const std::uint8_t dot = pane_attention_dot(slices.panes, slices.agents, pane);
  if (dot == kNoDot) return runtime::ui::space();
  // at() needs a record for the pane, so this lookup comes after the return for kNoDot and relies
  // on pane_attention_dot giving a dot only where a record exists.
  const bool working = slices.agents.attention_states.at(pane).code == agent_state::attention_code::kWorking;
  const theme::ThemeTokens& theme = slices.look.theme;
  runtime::AppElement mark =
      working ? shared_widgets::busy_indicator<runtime::AppMessage>(slices.agents.spinner_frame, theme, 1)
              : shared_widgets::status_dot<runtime::AppMessage>(dot, theme, 1);
  return runtime::ui::container(std::move(mark))
      .padding(element::Padding{0, 0, 0, 12})
      .id("tab-status-" + std::to_string(pane.value));
}

// The messages name the tab by its position in the group, while the element ids carry the pane's
// number, which does not depend on where the tab stands.
runtime::AppElement tab_element(const ChromeSlices& slices, runtime::WindowId id, dock::NodeId group,
                                std::size_t index, dock::PaneId pane, bool active, bool shows_focus) {
  const runtime::LookState& look = slices.look;
  const element::Color text =
      runtime::token(look, active ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_muted);
  std::string title_text =
      session_name_text(session_name(slices.panes, slices.agents, pane), kTabTitleLimit, kTabTitleLimit);
  // A shared or joined session says so after its place, however long the place is.
  if (const pane_table::PaneSession* session = slices.panes.panes.find(pane))
    title_text += share_label_suffix(*session);
  runtime::AppElement title =
      runtime::ui::container(runtime::label(title_text, 11, text)).padding(element::Padding{6, 12, 6, 12});
  runtime::AppElement close =
      runtime::ui::button(runtime::label("✕", 10, runtime::token(look, theme::ThemeSlot::text_muted)))
          .padding(element::Padding{0, 4, 0, 4})
          .style(widget_style::hover_fill_button_style(
              element::with_alpha(runtime::token(look, theme::ThemeSlot::error), 0.45f),
              runtime::token(look, theme::ThemeSlot::text_muted), 4))
          .on_press(panes::CloseTab{id, group, index})
          .id("tab-close-" + std::to_string(pane.value));
  runtime::AppElement row = runtime::ui::row(agent_mark(slices.panes, pane, text), status_mark(slices, pane),
                                             std::move(title), std::move(close))
                                .align_y(element::Align::center);
  runtime::AppElement pressable =
      runtime::ui::mouse_area(std::move(row)).on_press(panes::TabPressed{id, group, index});
  runtime::AppElement box =
      runtime::ui::container(std::move(pressable))
          .height(element::Length::fill())
          .align_y(element::Align::center)
          .clip()
          .style(widget_style::fill_style(active ? active_tab_background(look) : element::kTransparent));
  // Each tab gets this line and only its colour varies, so the tree keeps its shape when focus
  // moves. It is stacked over the box and takes no room from the title.
  runtime::AppElement mark = runtime::ui::container(runtime::ui::space())
                                 .width(element::Length::fill())
                                 .height(2)
                                 .style(widget_style::fill_style(
                                     active && shows_focus ? runtime::token(look, theme::ThemeSlot::accent)
                                                           : element::kTransparent));
  return runtime::ui::stack(std::move(box), std::move(mark)).id("tab-" + std::to_string(pane.value));
}

// The drop a dragged tab would make in this group, none when it is not over it.
const dock::DropTarget* drop_target_in(const runtime::WindowState& window, dock::NodeId group) {
  // The pointer leads into window.drop_preview, so it is good only while that preview stays
  // unchanged. A preview over another group gives null.
  return window.drop_preview && window.drop_preview->group == group ? &window.drop_preview->target : nullptr;
}

// Where a tab dropped now would go in this group's strip, none without such a drop.
std::optional<std::size_t> drop_marker_index(const runtime::WindowState& window, dock::NodeId group) {
  const dock::DropTarget* drop = drop_target_in(window, group);
  // Only a DropIntoTabs has a place in the strip; any other target still gets the group's
  // highlight but no marker between the tabs.
  const auto* into = drop ? std::get_if<dock::DropIntoTabs>(drop) : nullptr;
  if (!into) return std::nullopt;
  return into->index;
}

runtime::AppElement drop_marker(const runtime::LookState& look) {
  return runtime::ui::container(runtime::ui::space())
      .width(2)
      .height(element::Length::fill())
      .style(widget_style::fill_style(runtime::token(look, theme::ThemeSlot::accent)))
      .id("tab-drop-marker");
}

runtime::AppElement tab_bar(const ChromeSlices& slices, runtime::WindowId id,
                            const runtime::WindowState& window, const GroupChrome& chrome,
                            const dock::TabsView& tabs) {
  const runtime::LookState& look = slices.look;
  std::vector<runtime::AppElement> items;
  // Where each tab stands in `items`, which the marker shifts. With three tabs and a marker at 1,
  // the items are tab 0, marker, tab 1, tab 2 and the positions are 0, 2, 3. tab_scroll needs them
  // because tabs.active counts tabs and not items.
  std::vector<std::size_t> positions;
  const std::optional<std::size_t> marker = drop_marker_index(window, chrome.group);
  for (std::size_t i = 0; i < tabs.panes.size(); ++i) {
    if (marker == i) items.push_back(drop_marker(look));
    positions.push_back(items.size());
    items.push_back(
        tab_element(slices, id, chrome.group, i, tabs.panes[i], i == tabs.active, chrome.shows_focus));
  }
  // The loop stops before the tab count, so a drop behind the last tab is drawn here: with three
  // tabs, a marker at 3 or more follows tab 2.
  if (marker && *marker >= tabs.panes.size()) items.push_back(drop_marker(look));
  runtime::AppElement strip =
      runtime::ui::tab_scroll(runtime::ui::row(std::move(items)).spacing(2).height(element::Length::fill()),
                              tabs.active, std::move(positions), chrome.strip)
          .scrollbar(element::Scrollbar{.width = 6, .scroller_width = 6, .margin = 0, .spacing = 1})
          .style(widget_style::tab_strip_scroll_style(look.theme, tab_bar_border(look)))
          .width(element::Length::fill())
          .height(element::Length::fill());
  runtime::AppElement bar =
      runtime::ui::container(std::move(strip))
          .width(element::Length::fill())
          .height(kTabBarHeight)
          .style(widget_style::bar_style(tab_bar_background(look), tab_bar_border(look), 1))
          .id("tab-bar-" + std::to_string(chrome.group.value));
  // A press beside the tabs takes the whole group (by its active tab) for a drag.
  return runtime::ui::mouse_area(std::move(bar)).on_press(panes::TabGroupPressed{id, chrome.group});
}

// `over` drawn on top of `base`, both filling the space.
runtime::AppElement layered(runtime::AppElement base, runtime::AppElement over) {
  return runtime::ui::stack(std::move(base), std::move(over))
      .width(element::Length::fill())
      .height(element::Length::fill());
}

runtime::AppElement pane_body(const ChromeSlices& slices, runtime::WindowId window, dock::PaneId pane) {
  const runtime::PanesState& panes = slices.panes;
  if (panes.panes.find(pane)) {
    // The padding is stored across first, then down, whereas symmetric below takes the vertical
    // amount first; hence the swapped order there.
    const auto [across, down] = panes.terminal_padding;
    runtime::AppElement terminal =
        runtime::ui::container(terminal_pane_element(panes, slices.workspace, slices.claims, window, pane,
                                                     terminal_right_inset(panes)))
            .width(element::Length::fill())
            .height(element::Length::fill())
            .padding(element::Padding::symmetric(down, across));
    // The bar is a layer over the padded terminal and not a column beside it, so it lies at the
    // pane's outer edge and uses up the padding first. terminal_right_inset tells the terminal
    // what it covers beyond that.
    runtime::AppElement scrollbar =
        runtime::ui::container(
            runtime::ui::pane_scrollbar(pane.value).id("pane-scrollbar-" + std::to_string(pane.value)))
            .width(element::Length::fill())
            .height(element::Length::fill())
            .align_x(element::Align::end);
    runtime::AppElement body = layered(std::move(terminal), std::move(scrollbar));
    // At most one card is drawn: the pane's own transfer comes first, and a relayed one shows only
    // when there is none.
    if (const std::optional<TransferProgress> progress = pane_transfer_progress(panes, pane))
      return layered(std::move(body), transfer_card(slices.look, *progress));
    if (const std::optional<TransferProgress> relayed = relay_transfer_progress(*panes.panes.find(pane)))
      return layered(std::move(body), transfer_card(slices.look, *relayed));
    return body;
  }
  return runtime::ui::container(runtime::ui::text(ui_text::fixed_text("(closed)")))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .align_x(element::Align::start)
      .align_y(element::Align::start);
}

}  // namespace

// A group at 0, 0 of 800 by 600 with padding 10 across and 6 down gives x 10, y 35 + 6 = 41, width
// 780 and height 600 - 6 - 41 = 553. A group too small for its bar and padding gets a size of 0,
// never a negative one. The status bar of an ended session is not subtracted.
element::Rect terminal_area_in_group(const runtime::PanesState& panes, element::Rect group) {
  const auto [across, down] = panes.terminal_padding;
  const float top = group.y + kTabBarHeight + down;
  return {group.x + across, top, std::max(group.width - 2 * across, 0.0f),
          std::max(group.y + group.height - down - top, 0.0f)};
}

// Were the bar 12 wide, a padding of 4 across would leave 8 units covered, and a padding of 12 or
// more none.
float terminal_right_inset(const runtime::PanesState& panes) {
  return std::max(element::kPaneScrollbarWidth - panes.terminal_padding[0], 0.0f);
}

// pane_chrome_view dereferences end_state on the strength of this answer, so a true result must
// keep implying that it is set.
bool shows_session_status_bar(const pane_table::PaneSession& session) {
  return session.end_state.has_value();
}

std::string pane_tab_title(const runtime::PanesState& panes, dock::PaneId pane) {
  const pane_table::PaneSession* session = panes.panes.find(pane);
  if (!session) return ui_text::fixed_text("(closed)");
  if (session->terminal) {
    const auto& screen = session->terminal->screen();
    // The title is read under the screen's lock, and the returned string is made before the guard
    // lets go. An empty title falls through to the session's label.
    std::lock_guard lock(screen->mutex);
    if (!screen->screen.display_title.empty()) return screen->screen.display_title;
  }
  return session->label;
}

// This only removes entries; tab_strip_of makes them on demand. Whoever still holds a removed
// strip's shared pointer keeps its metrics alive.
void refresh_tab_strips(const runtime::WindowState& window) {
  std::lock_guard lock(window.tab_strips->lock);
  std::erase_if(window.tab_strips->strips,
                [&](const auto& entry) { return !window.dock.holds_group(entry.first); });
}

std::shared_ptr<tab_strip::TabStripMetrics> tab_strip_of(const runtime::WindowState& window,
                                                         dock::NodeId group) {
  std::lock_guard lock(window.tab_strips->lock);
  // The first request for a group inserts a null pointer, filled on the next line; later ones get
  // the same object, so its metrics last from one view to the next. One lock spans both steps, so
  // two callers cannot each make a strip.
  auto& strip = window.tab_strips->strips[group];
  if (!strip) strip = std::make_shared<tab_strip::TabStripMetrics>();
  return strip;
}

runtime::AppElement pane_chrome_view(const runtime::PanesState& panes, const agent_state::AgentsState& agents,
                                     const runtime::LookState& look, const runtime::WorkspaceState& workspace,
                                     const runtime::InputClaimsState& claims, runtime::WindowId id,
                                     const runtime::WindowState& window, const GroupChrome& chrome) {
  const ChromeSlices slices{panes, agents, look, workspace, claims};
  const auto tabs = window.dock.tabs_of(chrome.group);
  // A group the dock does not know yields an empty element, and nothing below has to handle
  // missing tabs.
  if (!tabs) return runtime::ui::container(runtime::ui::text(""));
  const dock::DropTarget* drop = drop_target_in(window, chrome.group);
  if (tabs->panes.empty()) {
    // An empty group is a drop target too (the tab would become its first): the same highlight.
    if (!drop) return empty_group_hints(look);
    return layered(empty_group_hints(look), drop_highlight_layer(look, *drop));
  }

  // Indexing is possible only because the group without panes has returned above.
  const dock::PaneId active = tabs->panes[tabs->active];
  // Null once the pane's session is gone: the status bar is then left out, while pane_body shows
  // "(closed)" under the same tab bar.
  const pane_table::PaneSession* session = panes.panes.find(active);
  std::vector<runtime::AppElement> rows;
  rows.push_back(tab_bar(slices, id, window, chrome, *tabs));
  rows.push_back(pane_body(slices, id, active));
  if (session && shows_session_status_bar(*session))
    rows.push_back(session_status_bar(look, *session->end_state));
  runtime::AppElement content =
      runtime::ui::column(std::move(rows)).width(element::Length::fill()).height(element::Length::fill());
  // Layers added later lie on top: the find bar covers the whole column, tab bar included, and a
  // drop highlight covers the find bar.
  if (std::optional<runtime::AppElement> find = open_find_bar_layer(panes, look, active, session))
    content = layered(std::move(content), std::move(*find));
  // A dragged tab goes before hovering files, so the group never gets two highlights at once.
  if (drop) {
    content = layered(std::move(content), drop_highlight_layer(look, *drop));
  } else if (window.file_drag_hover && chrome.group == window.dock.focused) {
    // Files hovering over the window would be attached to the focused pane: the whole group lights.
    content = layered(std::move(content), drop_highlight_layer(look, dock::DropIntoTabs{}));
  }
  element::ContainerStyle frame = widget_style::fill_style(runtime::token(look, theme::ThemeSlot::bg_base));
  // In a window with a single group, focus shows only in the accent line of the active tab.
  if (chrome.shows_focus && chrome.group_count >= 2)
    frame.border = element::Border{runtime::token(look, theme::ThemeSlot::border_focus), 1, {}};
  return runtime::ui::container(std::move(content))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .style(frame)
      .id("tab-group-" + std::to_string(chrome.group.value));
}

}  // namespace velbrin::panes
