/*
 * Builds the rows, headers and small buttons of the Projects panel from plain values. Nothing is
 * stored here: a press sends the message the caller supplied, or for an agent chip one made from
 * the project and agent, and the panel changes when it is built again. state_look is the one table
 * behind both the text and the dot colour of a host's status, so the two can't drift apart. The
 * row builders share text_in for primary text and tooltip_icon_button for their side buttons.
 */
#include "project_catalog/panel_rows.h"

#include "project_catalog/field_mappers.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {
namespace {

// The label points at a string literal, so the views handed out by host_state_label stay valid for
// the whole run. Keep it to literals.
struct StateLook {
  std::string_view label;
  std::uint8_t tone = 5;
};

// Untested breaks out to the final return, which also catches a value outside the enumerators.
// There is no default case, so a compiler that checks switches can point out a newly added state.
StateLook state_look(catalog_state::HostConnectionState state) {
  switch (state) {
    case catalog_state::HostConnectionState::Testing:
      return {"Testing", 1};
    case catalog_state::HostConnectionState::Connected:
      return {"Connected", 0};
    case catalog_state::HostConnectionState::Unreachable:
      return {"Unreachable", 4};
    case catalog_state::HostConnectionState::AuthRequired:
      return {"Auth required", 1};
    case catalog_state::HostConnectionState::Untested:
      break;
  }
  return {"", 5};
}

// Sets no colour, unlike runtime::label, which is given one. Lines built here take theirs from
// whatever surrounds them, such as the button's style.
runtime::AppElement text_in(std::string text, float size) {
  return runtime::ui::text(std::move(text)).size(size).line_height(1.3f);
}

}  // namespace

std::string_view host_state_label(catalog_state::HostConnectionState state) {
  return state_look(state).label;
}
std::uint8_t host_state_tone(catalog_state::HostConnectionState state) { return state_look(state).tone; }

// The separator is added only when there is a label, so an untested host shows its bare address
// with no trailing dot. For example, address "devbox" gives "devbox  ·  Connected" when connected
// and "devbox" when untested. Only the label goes through fixed_text; the address is shown as it
// is.
std::string host_status_line(const HostStatus& status) {
  const std::string_view label = host_state_label(status.state);
  if (label.empty()) return status.address;
  return status.address + "  \u00b7  " + ui_text::fixed_text(label);
}

runtime::AppElement tooltip_icon_button(std::string_view icon, std::string_view tip,
                                        runtime::AppMessage message, const theme::ThemeTokens& theme, float s,
                                        TipPlacement placement) {
  // The glyph's container fills the button so that centring works against the full square; without
  // the fill it would shrink to the glyph. At s = 1.5 that is a 15 unit glyph in a 36 unit square.
  runtime::AppElement glyph = runtime::ui::container(text_in(std::string(icon), 10 * s))
                                  .width(element::Length::fill())
                                  .height(element::Length::fill())
                                  .center();
  runtime::AppElement button =
      runtime::ui::button(std::move(glyph))
          .width(24 * s)
          .height(24 * s)
          .padding(0)
          .style(widget_style::selectable_button_style(
              theme.color(theme::ThemeSlot::accent), theme.color(theme::ThemeSlot::text_primary),
              theme.color(theme::ThemeSlot::hover), theme.color(theme::ThemeSlot::text_muted), 4 * s, false))
          .on_press(std::move(message));
  // The button is moved into the tooltip, which becomes the element callers lay out. Anything set
  // on the button has to be set before this.
  return runtime::ui::tooltip(
      std::move(button), shared_widgets::tooltip_tip<runtime::AppMessage>(std::string(tip), theme, s),
      placement == TipPlacement::Above ? element::TooltipPosition::top : element::TooltipPosition::bottom, 0,
      5);
}

runtime::AppElement section_header(std::string_view english, std::uint64_t count,
                                   const theme::ThemeTokens& theme, float s) {
  runtime::AppElement name =
      runtime::label(ui_text::fixed_text(english), 10 * s, theme.color(theme::ThemeSlot::text_secondary));
  runtime::AppElement number =
      runtime::ui::container(
          runtime::label(std::to_string(count), 9 * s, theme.color(theme::ThemeSlot::text_muted)))
          .padding(element::Padding{0, 4 * s, 0, 4 * s});
  return runtime::ui::container(
             runtime::ui::row(std::move(name), std::move(number)).align_y(element::Align::center))
      .padding(element::Padding{12 * s, 8 * s, 4 * s, 4 * s});
}

// The main button takes the width left by the three icon buttons. At s = 1 those use 3 * 24 plus
// three gaps of 2, so 78. A row 300 wide leaves 222 for the button and, after its insets of 8 and
// 24, 190 for the text before it is cut.
runtime::AppElement project_row(const std::string& title, const std::string& detail,
                                ProjectRowMessages messages, const theme::ThemeTokens& theme, float s) {
  // A long name or path is cut to the row's room, never drawn on under its buttons; a path in its
  // middle, keeping its root and its last folder.
  runtime::AppElement lines =
      runtime::ui::column(text_in(title, 12 * s).wrapping(element::Wrapping::elide),
                          runtime::label(detail, 10 * s, theme.color(theme::ThemeSlot::text_muted))
                              .wrapping(element::Wrapping::elide_middle))
          .spacing(2 * s);
  runtime::AppElement main = runtime::ui::button(std::move(lines))
                                 .width(element::Length::fill())
                                 .padding(element::Padding{4 * s, 8 * s, 4 * s, 24 * s})
                                 .style(widget_style::palette_hover_button_style(theme, s))
                                 .on_press(std::move(messages.open));
  // The icon buttons are siblings of the main button, not its children, so pressing one doesn't
  // also open the project. Each message is moved out once, which leaves the struct spent.
  return runtime::ui::row(std::move(main),
                          tooltip_icon_button("\u25f7", "Session history", std::move(messages.history), theme,
                                              s, TipPlacement::Above),
                          tooltip_icon_button("\u25be", "Choose agent", std::move(messages.choose_agent),
                                              theme, s, TipPlacement::Above),
                          tooltip_icon_button("\u00b7\u00b7\u00b7", "Edit project", std::move(messages.edit),
                                              theme, s, TipPlacement::Above))
      .spacing(2 * s)
      .align_y(element::Align::center);
}

runtime::AppElement agent_chooser_row(const std::string& project, const theme::ThemeTokens& theme, float s) {
  struct Chip {
    std::string_view name;
    session::AgentKind agent;
  };
  // The order here is the order of the chips on screen. Another agent needs only another entry, as
  // the loop below builds the style and the message from it.
  constexpr Chip kChips[] = {{"Claude", session::AgentKind::ClaudeCode},
                             {"Codex", session::AgentKind::Codex},
                             {"OpenCode", session::AgentKind::OpenCode}};
  std::vector<runtime::AppElement> chips;
  for (const Chip& chip : kChips) {
    chips.push_back(runtime::ui::button(runtime::label(std::string(chip.name), 9 * s,
                                                       theme.color(theme::ThemeSlot::text_secondary)))
                        .padding(element::Padding{2 * s, 4 * s, 2 * s, 4 * s})
                        .style(widget_style::agent_chip_style(
                            theme.color(theme::ThemeSlot::hover), theme.color(theme::ThemeSlot::bg_elevated),
                            theme.color(theme::ThemeSlot::border_subtle), s))
                        .on_press(agent_launch_chip_message(project, chip.agent)));
  }
  // The 8 and 24 insets repeat those of project_row's main button, so that the chips line up under
  // the project's text. Change them together.
  return runtime::ui::container(runtime::ui::row(std::move(chips)).spacing(2 * s))
      .padding(element::Padding{0, 8 * s, 2 * s, 24 * s});
}

// Serves two kinds of row. Without a status there is neither an address line nor a dot, which
// suits a WSL distribution; an untested host still gets both, with a bare address and the tone for
// an untested state.
runtime::AppElement host_row(const std::string& name, const std::optional<HostStatus>& status, bool expanded,
                             HostRowMessages messages, const theme::ThemeTokens& theme, float s) {
  std::vector<runtime::AppElement> lines;
  lines.push_back(text_in(name, 12 * s));
  if (status)
    lines.push_back(
        runtime::label(host_status_line(*status), 10 * s, theme.color(theme::ThemeSlot::text_muted)));
  // Needs all three conditions: a host with a status, an expanded row and a recorded reason. The
  // empty check avoids a blank line under a host that has no failure to show.
  if (status && expanded && !status->failure.empty())
    lines.push_back(runtime::label(status->failure, 10 * s, theme.color(theme::ThemeSlot::error)));
  std::vector<runtime::AppElement> inner;
  inner.push_back(
      runtime::ui::container(runtime::ui::text(expanded ? "\u2304" : "\u203a").line_height(1.3f)).width(14));
  // The dot goes in between the chevron and the text, so the order of these pushes is the order on
  // screen.
  if (status)
    inner.push_back(
        shared_widgets::status_dot<runtime::AppMessage>(host_state_tone(status->state), theme, s));
  inner.push_back(runtime::ui::column(std::move(lines)).spacing(2 * s));
  runtime::AppElement main =
      runtime::ui::button(runtime::ui::row(std::move(inner)).spacing(4 * s).align_y(element::Align::center))
          .width(element::Length::fill())
          .padding(4 * s)
          .style(widget_style::palette_hover_button_style(theme, s))
          .on_press(std::move(messages.toggle));
  std::vector<runtime::AppElement> row;
  row.push_back(std::move(main));
  // A missing message means no button at all, not a disabled one, so the main button widens into
  // the space. The check also guards the dereference.
  if (messages.add_project)
    row.push_back(tooltip_icon_button("+", "Add project", std::move(*messages.add_project), theme, s,
                                      TipPlacement::Above));
  if (messages.edit)
    row.push_back(tooltip_icon_button("\u00b7\u00b7\u00b7", "Edit host", std::move(*messages.edit), theme, s,
                                      TipPlacement::Above));
  return runtime::ui::row(std::move(row)).spacing(2 * s).align_y(element::Align::center);
}

}  // namespace velbrin::project_catalog
