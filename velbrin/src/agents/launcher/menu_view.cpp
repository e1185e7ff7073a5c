/*
 * Turns launcher rows that are already built into an element tree; it keeps no state, and a press
 * becomes a message instead of being handled here. launcher_menu_view picks the recent sessions or
 * the locations, projects and fixed entries, puts a failure note on top when there is one, and
 * stacks the panel over a backdrop that closes the menu. The block builders append to one column
 * of elements, with the unfolded choices directly under their row. launcher_menu_anchor_x works
 * out where the panel's right edge goes from the window's side panel.
 */
#include "agents/launcher/menu_view.h"

#include <algorithm>
#include <optional>

#include "agent_state/agent_names.h"
#include "agents/launcher/agent_session_launch.h"
#include "agents/launcher/launch_options_messages.h"
#include "agents/launcher/messages.h"
#include "icons/icon_set.h"
#include "panes/context_menu_view.h"
#include "runtime/side_panel_geometry.h"
#include "runtime/status_bar_height.h"
#include "ui_text/formatters.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::agents {
namespace {

constexpr float kPanelWidth = 260;
// An upper bound only: a short list gives a shorter panel, and a longer one scrolls inside it.
constexpr float kPanelMaxHeight = 560;
constexpr float kPanelTop = 72;
// The right edge when there is no Agent Dock to stand beside. The panel's left edge then lies at
// 286 - 260 = 26.
constexpr float kDefaultAnchorX = 286;
constexpr element::Padding kRowPadding{2, 4, 2, 4};
// The order is top, right, bottom, left. The left inset of 28 against 4 in kRowPadding sets the
// agent choices in by 24 under the row they belong to.
constexpr element::Padding kChoicePadding{2, 4, 2, 28};

// Colours of the menu, named once from the palette.
struct MenuColours {
  // Read once per view build, so a theme change shows up with the next build. Only these seven
  // slots are kept; the panel's surface and border are read from the palette directly.
  element::Color primary, secondary, muted, accent, error, hover, pressed;
  explicit MenuColours(const theme::ThemeTokens& p)
      : primary(p.color(theme::ThemeSlot::text_primary)),
        secondary(p.color(theme::ThemeSlot::text_secondary)),
        muted(p.color(theme::ThemeSlot::text_muted)),
        accent(p.color(theme::ThemeSlot::accent)),
        error(p.color(theme::ThemeSlot::error)),
        hover(p.color(theme::ThemeSlot::hover)),
        pressed(p.color(theme::ThemeSlot::pressed)) {}
};

// Claude Code is both a case and the fallback: its case breaks out of the switch to the last
// return, so a value outside the enumerators gets that icon too. Without a default label, a
// compiler that warns about unhandled enumerators can point here when an agent kind is added.
icons::AgentIconKind icon_kind(session::AgentKind agent) {
  switch (agent) {
    case session::AgentKind::Codex:
      return icons::AgentIconKind::codex;
    case session::AgentKind::OpenCode:
      return icons::AgentIconKind::open_code;
    case session::AgentKind::ClaudeCode:
      break;
  }
  return icons::AgentIconKind::claude_code;
}

runtime::AppElement agent_mark(session::AgentKind agent, element::Color colour, float size) {
  return icons::agent_icon<runtime::AppMessage>(icon_kind(agent), colour, size);
}

// A whole-width row button: no padding of its own, hover and press fills.
runtime::AppElement row_button(runtime::AppElement content, std::optional<runtime::AppMessage> message,
                               const MenuColours& c) {
  // The content brings its own padding and the button has none, so the hover and press fills cover
  // the whole row up to its edges. With an empty message the row has no press action at all;
  // add_location_block uses that for a missing folder.
  return runtime::ui::button(std::move(content))
      .padding(element::Padding{})
      .width(element::Length::fill())
      .style(widget_style::hover_press_button_style(c.hover, c.pressed, c.primary, 1))
      .on_press_maybe(std::move(message));
}

// A small icon button: muted at rest, strong on a hover fill.
runtime::AppElement icon_button(runtime::AppElement icon, runtime::AppMessage message, const MenuColours& c) {
  // The padding sits inside the button, so the hover fill and the press area reach beyond the bare
  // icon.
  return runtime::ui::button(runtime::ui::container(std::move(icon)).padding(element::Padding{2, 4, 2, 4}))
      .padding(element::Padding{})
      .style(widget_style::hover_emphasis_button_style(c.hover, c.primary, c.muted, 4))
      .on_press(std::move(message));
}

runtime::AppElement cross_button(runtime::AppMessage message, const MenuColours& c) {
  return icon_button(runtime::label("\u00d7", 11, c.muted), std::move(message), c);
}

runtime::AppElement gear_button(runtime::AppMessage message, const MenuColours& c) {
  return icon_button(icons::settings_icon<runtime::AppMessage>(c.muted), std::move(message), c);
}

// The `expanded` flag only selects how the icon is drawn. The fold state itself lives in the
// launcher overlay and changes through `message`.
runtime::AppElement chevron_button(bool expanded, runtime::AppMessage message, const MenuColours& c) {
  return icon_button(icons::chevron_icon<runtime::AppMessage>(expanded, c.muted, 14), std::move(message), c);
}

runtime::AppElement centred_row(std::vector<runtime::AppElement> items) {
  return runtime::ui::row(std::move(items)).spacing(2).align_y(element::Align::center);
}

runtime::AppElement menu_section_label(std::string_view english, const MenuColours& c) {
  return runtime::ui::container(runtime::fixed_label(english, 9, c.muted))
      .padding(element::Padding{2, 4, 0, 4});
}

// One agent choice under an unfolded row: the agent's button and its launch options gear.
runtime::AppElement choice_line(session::AgentKind agent, runtime::AppMessage launch,
                                runtime::AppMessage options, const MenuColours& c) {
  // The indent belongs to the content and not to the line, so the button starts at the panel's
  // edge and its fill runs under the indent as well.
  runtime::AppElement content =
      runtime::ui::container(
          centred_row(runtime::ui::list(
              agent_mark(agent, c.primary, 10),
              runtime::label(std::string(agent_state::agent_display_name(agent)), 10, c.primary))))
          .padding(kChoicePadding);
  // The row button fills the width that is left, which puts the gear at the right end of the line.
  return centred_row(runtime::ui::list(row_button(std::move(content), std::move(launch), c),
                                       gear_button(std::move(options), c)));
}

// --- recent sessions -----------------------------------------------------------------------

runtime::AppElement badge(std::string text, const MenuColours& c) {
  return runtime::ui::container(runtime::label(std::move(text), 9, c.secondary))
      .padding(element::Padding{1, 2, 1, 2})
      .style(widget_style::rounded_fill_style(c.hover, 1));
}

// Stacks up to three lines in one button: a header with what is known of the session, then its AI
// title and its task when they are present. A session with neither is a single line high.
runtime::AppElement recent_session_button(const agent_state::RecentSessionRow& row, const MenuColours& c) {
  std::vector<runtime::AppElement> top;
  top.push_back(agent_mark(row.agent, c.primary, 11));
  top.push_back(runtime::label(row.project_name, 11, c.primary));
  if (row.target_label) top.push_back(runtime::label(*row.target_label, 9, c.muted));
  if (row.name) top.push_back(badge(*row.name, c));
  // Everything pushed after this space is driven to the right edge, so the context use and the age
  // must come last.
  top.push_back(runtime::ui::horizontal_space());
  // Without this check a session whose token use was never learned would show the counts' default
  // values as if they had been measured.
  if (row.context_known) {
    top.push_back(runtime::label(ui_text::compact_count_label(row.context_used) + "/" +
                                     ui_text::compact_count_label(row.context_limit),
                                 9, c.muted));
  }
  top.push_back(runtime::label(row.age, 9, c.muted));
  std::vector<runtime::AppElement> lines;
  lines.push_back(centred_row(std::move(top)));
  if (row.ai_title) lines.push_back(runtime::label(*row.ai_title, 9, c.secondary));
  if (row.task) lines.push_back(runtime::label(*row.task, 9, c.secondary));
  // Only the session id travels with the press, not the row's other values. Whoever handles the
  // message has to look the launch up again.
  return row_button(runtime::ui::column(std::move(lines)).spacing(2).padding(kRowPadding),
                    ResumeRecentLaunch{row.session_id}, c);
}

std::vector<runtime::AppElement> recent_content(const agent_state::LauncherPanel& rows,
                                                const MenuColours& c) {
  std::vector<runtime::AppElement> column;
  // An empty list still yields one element, so the panel does not open as an empty card.
  if (rows.sessions.empty()) {
    column.push_back(
        runtime::ui::container(runtime::fixed_label("No recent sessions", 10, c.muted)).padding(4));
    return column;
  }
  for (const agent_state::RecentSessionRow& row : rows.sessions) {
    // Carries all four values that forget_launcher_session compares with the stored launches.
    // Leaving one out would widen or miss the match.
    ForgetRecentSession forget{row.project_id, row.project_name, row.agent, row.session_id};
    column.push_back(
        runtime::ui::row(runtime::ui::list(recent_session_button(row, c), cross_button(std::move(forget), c)))
            .spacing(2)
            .align_y(element::Align::center));
  }
  return column;
}

// --- new session ---------------------------------------------------------------------------

runtime::AppMessage folder_options(const agent_state::RecentLocationRow& row, session::AgentKind agent) {
  // The target goes with the path because the same path can exist on more than one machine.
  return OpenLaunchOptions{agent_state::launch_subject::Folder{row.path, row.target}, agent};
}

// Appends the location's row and, when it is unfolded, one line per agent choice. A missing folder
// is drawn muted with an error cross and can only be forgotten: it gets no launch, no options gear
// and no chevron.
void add_location_block(std::vector<runtime::AppElement>& column, const agent_state::RecentLocationRow& row,
                        bool expanded, const MenuColours& c) {
  std::vector<runtime::AppElement> content;
  content.push_back(row.missing ? runtime::label("\u00d7", 11, c.error)
                                : agent_mark(row.agent, c.primary, 11));
  content.push_back(runtime::label(row.label, 11, row.missing ? c.muted : c.primary));
  if (row.target_label) content.push_back(runtime::label(*row.target_label, 9, c.muted));
  if (row.missing) content.push_back(runtime::fixed_label("missing", 9, c.error));
  // Stays empty for a missing folder, which makes the row inert. The panel is opaque to presses,
  // so pressing such a row does not reach the backdrop either.
  std::optional<runtime::AppMessage> launch;
  if (!row.missing) launch = LaunchAgentInFolder{row.path, row.target, row.agent};
  std::vector<runtime::AppElement> line;
  // This button launches the agent stored with the location; the other agents are reached by
  // unfolding the row.
  line.push_back(row_button(runtime::ui::container(centred_row(std::move(content))).padding(kRowPadding),
                            std::move(launch), c));
  if (!row.missing) {
    line.push_back(gear_button(folder_options(row, row.agent), c));
    // The path is the key that new_content compares with expanded_location, so the two must stay
    // the same value.
    line.push_back(chevron_button(expanded, ToggleLauncherLocationRow{row.path}, c));
  }
  // Added for every location, since forgetting is the one thing still possible when the folder is
  // gone.
  line.push_back(cross_button(ForgetRecentLocation{row.path, row.target}, c));
  column.push_back(runtime::ui::row(std::move(line)).spacing(2));
  // The second test matters when a folder vanishes while its row is unfolded: expanded_location
  // still names it, but the choices would offer launches into a folder that is not there.
  if (!expanded || row.missing) return;
  for (const session::AgentKind agent : row.agent_choices)
    column.push_back(
        choice_line(agent, LaunchAgentInFolder{row.path, row.target, agent}, folder_options(row, agent), c));
}

runtime::AppMessage project_options(const agent_state::LauncherProjectRow& row, session::AgentKind agent) {
  // The project's id and name are both handed over with the agent, so the options open for the
  // choice whose gear was pressed and not for the project's default.
  return OpenLaunchOptions{agent_state::launch_subject::Project{row.id, row.name}, agent};
}

// Works like add_location_block but without a missing state or a cross: a project's row can always
// be pressed, and it cannot be removed from this menu.
void add_project_block(std::vector<runtime::AppElement>& column, const agent_state::LauncherProjectRow& row,
                       bool expanded, const MenuColours& c) {
  std::vector<runtime::AppElement> content;
  content.push_back(agent_mark(row.default_agent, c.primary, 11));
  content.push_back(runtime::label(row.name, 11, c.primary));
  if (row.target_label) content.push_back(runtime::label(*row.target_label, 9, c.muted));
  // The row and its gear both act on default_agent, so pressing either one concerns the agent
  // whose icon the row shows.
  column.push_back(centred_row(runtime::ui::list(
      row_button(runtime::ui::container(centred_row(std::move(content))).padding(kRowPadding),
                 LaunchAgentInProject{row.id, row.default_agent}, c),
      gear_button(project_options(row, row.default_agent), c),
      chevron_button(expanded, ToggleLauncherProjectRow{row.id}, c))));
  if (!expanded) return;
  // The list is drawn as it comes, so the default agent appears here again when it is among the
  // choices.
  for (const session::AgentKind agent : row.agent_choices)
    column.push_back(choice_line(agent, LaunchAgentInProject{row.id, agent}, project_options(row, agent), c));
}

// A launcher entry reads in the accent colour, as the menu's actions do.
runtime::AppElement launcher_menu_item(std::string_view english, std::optional<runtime::AppElement> icon,
                                       runtime::AppMessage message, const MenuColours& c) {
  std::vector<runtime::AppElement> content;
  // Entries whose label begins with an emoji pass no icon, as the glyph in the text already takes
  // that place.
  if (icon) content.push_back(std::move(*icon));
  content.push_back(runtime::fixed_label(english, 11, c.accent));
  return runtime::ui::button(
             runtime::ui::container(
                 runtime::ui::row(std::move(content)).spacing(4).align_y(element::Align::center))
                 .padding(element::Padding{2, 4, 2, 4}))
      .padding(element::Padding{})
      .width(element::Length::fill())
      .style(widget_style::hover_press_button_style(c.hover, c.pressed, c.accent, 1))
      .on_press(std::move(message));
}

std::vector<runtime::AppElement> new_content(const agent_state::LauncherOverlay& launcher,
                                             const LauncherEntries& entries,
                                             const theme::ThemeTokens& palette, const MenuColours& c) {
  // Needs launcher.rows to be set, because the optional is dereferenced unchecked. The rows are
  // only referenced, so `launcher` has to outlive this call.
  const agent_state::LauncherPanel& rows = *launcher.rows;
  std::vector<runtime::AppElement> column;
  // The label and the separator belong to the section and are left out with it. With no locations
  // and no projects the menu therefore starts at the fixed entries, not at a stray separator.
  if (!rows.locations.empty()) {
    column.push_back(menu_section_label("Recent locations", c));
    // expanded_location is an optional: while it is empty it equals no path, and every row is
    // folded.
    for (const agent_state::RecentLocationRow& row : rows.locations)
      add_location_block(column, row, launcher.expanded_location == row.path, c);
    column.push_back(panes::menu_separator(palette));
  }
  if (!rows.projects.empty()) {
    column.push_back(menu_section_label("Projects", c));
    for (const agent_state::LauncherProjectRow& row : rows.projects)
      add_project_block(column, row, launcher.expanded_project == row.id, c);
    column.push_back(panes::menu_separator(palette));
  }
  // A function and not a value, because an element is moved into the item that shows it and two
  // items need this icon.
  const auto server = [&] { return icons::server_icon<runtime::AppMessage>(c.accent, 11); };
  column.push_back(
      launcher_menu_item("\U0001F4C1  Local folder\u2026", std::nullopt, entries.local_folder, c));
  column.push_back(launcher_menu_item("\U0001F427  WSL folder\u2026", std::nullopt, entries.wsl_folder, c));
  column.push_back(launcher_menu_item("SSH host\u2026", server(), entries.ssh_host, c));
  column.push_back(launcher_menu_item("Join Live Session...",
                                      icons::share_icon<runtime::AppMessage>(c.accent, 11),
                                      entries.join_live_session, c));
  column.push_back(launcher_menu_item("Agent Bridge\u2026", server(), entries.agent_bridge, c));
  return column;
}

// Why the session pressed last did not start: the command that failed and its error, wrapped to
// the menu's width.
runtime::AppElement failure_note(const std::string& reason, const MenuColours& c) {
  // Text wraps only against a known width, so each line is first made to fill the panel. Breaking
  // at a glyph where no word break fits keeps a long path or command from running past the edge.
  const auto line = [](runtime::AppElement text) {
    return std::move(text).width(element::Length::fill()).wrapping(element::Wrapping::word_or_glyph);
  };
  return runtime::ui::container(
             runtime::ui::column(
                 runtime::ui::list(line(runtime::fixed_label(kSessionOpenFailed, 10, c.error)),
                                   line(runtime::label(reason, 10, c.secondary))))
                 .spacing(2))
      .padding(kRowPadding)
      .id("launcher-failure");
}

}  // namespace

// Both branches below dereference launcher.rows, so the rows have to be built before this is
// called. `close` is used for the backdrop alone; rows and entries send messages of their own.
runtime::AppElement launcher_menu_view(const agent_state::LauncherOverlay& launcher,
                                       agent_state::LauncherKind kind, float anchor_x,
                                       runtime::AppMessage close, const LauncherEntries& entries,
                                       const theme::ThemeTokens& palette) {
  const MenuColours c(palette);
  std::vector<runtime::AppElement> content = kind == agent_state::LauncherKind::Recent
                                                 ? recent_content(*launcher.rows, c)
                                                 : new_content(launcher, entries, palette, c);
  // Placed ahead of the rows inside the scrolled column, so it is the first thing seen when the
  // menu opens and it scrolls away with them.
  if (launcher.failure) content.insert(content.begin(), failure_note(*launcher.failure, c));
  runtime::AppElement list =
      runtime::ui::scrollable(runtime::ui::container(runtime::ui::column(std::move(content)).spacing(2))
                                  .padding(element::Padding{0, 4, 0, 0}))
          .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10})
          .style(widget_style::overlay_scroll_style(c.muted));
  // As tall as its rows, and scrolled once they would reach the status bar.
  runtime::AppElement panel =
      runtime::ui::container(std::move(list))
          .width(kPanelWidth)
          .max_height(kPanelMaxHeight)
          .padding(4)
          .style(widget_style::plain_card_style(palette.color(theme::ThemeSlot::bg_surface),
                                                palette.color(theme::ThemeSlot::border), 1, 8))
          .id("launcher-menu");
  // Presses anywhere on the panel stay there: an inert row must not close the launcher.
  runtime::AppElement placed = runtime::ui::container(runtime::ui::opaque(std::move(panel)))
                                   .width(element::Length::fill())
                                   .height(element::Length::fill())
                                   .padding(element::Padding{kPanelTop, 0, runtime::kStatusBarHeight,
                                                             std::max(anchor_x - kPanelWidth, 0.0f)})
                                   .align_x(element::Align::start)
                                   .align_y(element::Align::start);
  // Fills the window and sits first in the stack, so it receives the presses that the panel does
  // not take. Only the panel itself is opaque, not the window-wide container that positions it;
  // otherwise no press beside the panel could close the menu.
  runtime::AppElement backdrop = runtime::ui::mouse_area(runtime::ui::container(runtime::ui::space())
                                                             .width(element::Length::fill())
                                                             .height(element::Length::fill()))
                                     .on_press(std::move(close));
  // The order is bottom to top: the backdrop has to come first or it would cover the panel.
  return runtime::ui::stack(std::move(backdrop), std::move(placed));
}

// Gives the x for the panel's right edge, from which launcher_menu_view subtracts the panel width
// and stops at 0. An anchor of 332 puts the left edge at 72, while an anchor of 232 would give -28
// and so becomes 0.
float launcher_menu_anchor_x(const runtime::WorkspaceState& workspace, runtime::WindowId window) {
  const auto found = workspace.window_states.find(window);
  // The test against end() has to come first, as the two others read the found window state.
  if (found == workspace.window_states.end() || !runtime::side_panel_shown(found->second) ||
      found->second.side_panel_view != runtime::SidePanelView::AgentDock)
    return kDefaultAnchorX;
  // The 8 draws the edge back over the side panel: a width of 300 with a strip of 40 would give
  // 332. The clamp keeps a very narrow side panel from giving a negative x.
  return std::max(runtime::side_panel_width(found->second) + runtime::kSidePanelStripWidth - 8, 0.0f);
}

}  // namespace velbrin::agents
