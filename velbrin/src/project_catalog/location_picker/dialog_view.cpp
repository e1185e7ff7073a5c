/*
 * Draws the location picker as a modal card built from the picker state on each call.
 * location_picker_dialog_view stacks the header, step indicator, body, failure line and footer,
 * and these take their content mainly from two facts: the target and whether the picker is
 * browsing. Nothing here changes the state: the controls carry messages, and a footer button that
 * may not act yet gets none. The folder list and the SSH step come from location_folder_view and
 * ssh_destination_view.
 */
#include "project_catalog/location_picker/dialog_view.h"

#include "icons/icon_set.h"
#include "project_catalog/location_picker/elements.h"
#include "project_catalog/location_picker/folder_step_view.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/location_picker/open.h"
#include "project_catalog/location_picker/ssh_step.h"
#include "project_catalog/location_picker/ssh_step_view.h"
#include "project_view/agent_kind.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::project_catalog {
namespace {

using element::ButtonStatus;
using Palette = theme::ThemeTokens;

// Holds views only, so the texts must outlive it; heading_of fills both from string literals.
struct Heading {
  std::string_view title;
  std::string_view subtitle;
};

// A remote target has one heading for each of its two steps. Local has the same heading whether or
// not it is browsing, and reaches it by leaving the switch.
Heading heading_of(const catalog_state::LocationPicker& picker) {
  constexpr std::string_view kPickFolder = "Pick the working directory for the new agent session.";
  switch (picker.target) {
    case catalog_state::LocationTargetKind::Wsl:
      if (picker.browsing) return {"Choose WSL Folder", kPickFolder};
      return {"Open a WSL Folder", "Choose the Linux distribution that contains your project."};
    case catalog_state::LocationTargetKind::Ssh:
      if (picker.browsing) return {"Choose Remote Folder", kPickFolder};
      return {"Connect to SSH Host", "Choose a configured host or enter a new SSH destination."};
    case catalog_state::LocationTargetKind::Local:
      break;
  }
  return {"Choose Local Folder", "Type or browse to the working directory for the new agent session."};
}

runtime::AppElement header(const catalog_state::LocationPicker& picker, const Palette& p) {
  const Heading heading = heading_of(picker);
  // Rounded as the card around it is.
  runtime::AppElement icon =
      runtime::ui::container(icons::server_icon<runtime::AppMessage>(p.color(theme::ThemeSlot::accent), 20))
          .width(36)
          .height(36)
          .center()
          .style(widget_style::borderless_card_style(p.color(theme::ThemeSlot::bg_input),
                                                     p.color(theme::ThemeSlot::border_subtle), 2))
          .id("velbrin-location-picker-icon");
  runtime::AppElement titles =
      runtime::ui::column(runtime::fixed_label(heading.title, 14, p.color(theme::ThemeSlot::text_primary)),
                          runtime::fixed_label(heading.subtitle, 10, p.color(theme::ThemeSlot::text_muted)));
  // Closes the picker outright, even in a remote folder browser, where Escape would only go back a
  // step.
  runtime::AppElement close =
      runtime::ui::button(runtime::label("×", 13, p.color(theme::ThemeSlot::text_secondary)))
          .width(24)
          .style(widget_style::ghost_button_style(p.color(theme::ThemeSlot::hover),
                                                  p.color(theme::ThemeSlot::text_muted),
                                                  p.color(theme::ThemeSlot::text_secondary), 1))
          .on_press(CloseLocationPicker{})
          .id("velbrin-location-picker-close");
  // The flexible space takes up the spare width and so pushes the close button to the right edge.
  return runtime::ui::container(runtime::ui::row(std::move(icon), std::move(titles),
                                                 runtime::ui::horizontal_space(), std::move(close))
                                    .spacing(10)
                                    .align_y(element::Align::center))
      .padding(element::Padding::symmetric(12, 16));
}

// Called for remote targets only, so a target other than WSL means SSH here. Before browsing, chip
// 1 is active and the line is plain; while browsing, chip 1 is done, chip 2 is active and the line
// takes the accent colour. Chip 2 is never done, because the folder is the last step.
runtime::AppElement step_indicator(const catalog_state::LocationPicker& picker, const Palette& p) {
  const std::string_view first =
      picker.target == catalog_state::LocationTargetKind::Wsl ? "Distribution" : "Host";
  // An empty container, 52 wide and 1 high, filled with a colour, serves as the line between the
  // chips.
  runtime::AppElement line = runtime::ui::container(runtime::ui::space())
                                 .width(52)
                                 .height(1)
                                 .style(widget_style::fill_style(p.color(
                                     picker.browsing ? theme::ThemeSlot::accent : theme::ThemeSlot::border)));
  return runtime::ui::container(
             runtime::ui::row(picker_step_chip("1", first, !picker.browsing, picker.browsing, p),
                              std::move(line), picker_step_chip("2", "Folder", picker.browsing, false, p))
                 .spacing(8)
                 .align_y(element::Align::center))
      .padding(element::Padding::symmetric(4, 16));
}

// Meant for the dialog's own fixed phrases; text from outside, such as a distribution's name, goes
// through runtime::label instead.
runtime::AppElement muted_note(std::string_view english, float size, const Palette& p) {
  return runtime::fixed_label(english, size, p.color(theme::ThemeSlot::text_muted));
}

runtime::AppElement distribution_list(const catalog_state::LocationPicker& picker, const Palette& p) {
  // Tested before emptiness, because a list still being loaded is empty too and would otherwise be
  // reported as having no distributions.
  if (!picker.wsl_distributions_loaded) return muted_note("Loading WSL distributions…", 11, p);
  if (picker.wsl_distributions.empty()) return muted_note("No WSL distributions found", 11, p);
  std::vector<runtime::AppElement> rows;
  for (std::size_t i = 0; i < picker.wsl_distributions.size(); ++i) {
    const std::string& name = picker.wsl_distributions[i];
    // Compares an optional with an index: with nothing selected it is false for every row, so all
    // of them show the hollow mark.
    const bool selected = picker.wsl_selection == i;
    const element::Color text = p.color(theme::ThemeSlot::text_primary);
    // The press carries the name, the form in which select_wsl_distribution takes a choice, rather
    // than the index.
    rows.push_back(
        runtime::ui::button(
            runtime::ui::row(runtime::label(selected ? "●" : "○", 10, p.color(theme::ThemeSlot::accent)),
                             runtime::label(name, 11, text))
                .spacing(8))
            .width(element::Length::fill())
            .padding(element::Padding::symmetric(4, 8))
            .style(widget_style::selectable_button_style(p.color(theme::ThemeSlot::selection), text,
                                                         p.color(theme::ThemeSlot::hover), text, 4, selected))
            .on_press(SelectWslDistribution{name}));
  }
  return runtime::ui::column(muted_note("Linux distribution", 10, p),
                             runtime::ui::column(std::move(rows)).spacing(2),
                             muted_note("The folder browser opens inside the selected distribution.", 9, p))
      .spacing(6);
}

// Browsing is tested before the target because the folder step has one view for all three targets;
// the switch then deals only with what comes before it.
runtime::AppElement body(const catalog_state::LocationPicker& picker, const Palette& p) {
  if (picker.browsing) return location_folder_view(picker, p);
  switch (picker.target) {
    case catalog_state::LocationTargetKind::Local:
      // A Local target has no choice to make before its folders, so a waiting note fills this
      // place.
      return muted_note("Loading local folders…", 11, p);
    case catalog_state::LocationTargetKind::Wsl:
      return distribution_list(picker, p);
    case catalog_state::LocationTargetKind::Ssh:
      break;
  }
  return ssh_destination_view(picker, p);
}

// The footer's buttons, the last one primary; a button without a message is disabled.
struct FooterButton {
  // Text ready for display: the caller has already passed it through fixed_text or localized_text.
  std::string label;
  std::optional<runtime::AppMessage> message;
};

std::string start_label(session::AgentKind agent) {
  // The cast keeps the number as it is, so both AgentKind enums must give the same agent the same
  // value. An agent added to one needs the same place in the other, or the button names the wrong
  // agent.
  const auto kind = static_cast<project_view::AgentKind>(agent);
  // The name is joined on first, so localized_text receives the whole phrase and not just its
  // first word.
  return ui_text::localized_text("Start " + std::string(project_view::agent_display_name(kind)));
}

// Three cases set the hint and the buttons: the folder step of any target, the first step of SSH,
// and the first step of WSL or Local. Buttons appear in the order they are pushed, so the one that
// moves the dialog forward has to be pushed last to get the primary look.
runtime::AppElement footer(const catalog_state::LocationPicker& picker, const Palette& p) {
  const auto translated = [](std::string_view english) { return ui_text::fixed_text(english); };
  const bool remote = picker.target != catalog_state::LocationTargetKind::Local;
  std::string_view hint;
  std::vector<FooterButton> buttons;
  if (picker.browsing) {
    hint = remote ? "Esc Back  ·  Enter Open typed path" : "Enter Open typed path  ·  Esc Close";
    // Local has no earlier step, so its folder step shows two buttons where a remote one shows
    // three.
    if (remote) buttons.push_back({translated("Back"), LocationPickerBack{}});
    buttons.push_back({translated("Cancel"), CloseLocationPicker{}});
    // The label follows the chosen agent. While location_picker_can_start says no, the button
    // stays in its place but is disabled.
    buttons.push_back(
        {start_label(picker.launch_agent), location_picker_can_start(picker)
                                               ? std::optional<runtime::AppMessage>(StartAtLocation{})
                                               : std::nullopt});
  } else if (picker.target == catalog_state::LocationTargetKind::Ssh) {
    hint = "↑↓ Select  ·  Enter Connect  ·  Esc Close";
    buttons.push_back({translated("Cancel"), CloseLocationPicker{}});
    const bool valid = picker_destination_valid(picker);
    buttons.push_back({translated("Connect"),
                       valid ? std::optional<runtime::AppMessage>(ConnectSshDestination{}) : std::nullopt});
  } else {
    hint = "Tab Move focus  ·  Esc Close";
    buttons.push_back({translated("Cancel"), CloseLocationPicker{}});
    // Local needs no choice here, while WSL needs a selected distribution. SSH does not get this
    // far, as the branch above takes it.
    const bool ready = !remote || picker.wsl_selection.has_value();
    buttons.push_back({translated("Continue"),
                       ready ? std::optional<runtime::AppMessage>(StartRemoteBrowsing{}) : std::nullopt});
  }
  std::vector<runtime::AppElement> row;
  // With Back, Cancel and Start the size is 3, so only i = 2 meets i + 1 == 3 and Start alone is
  // primary. Labels and messages are moved out, so the entries must not be read after the loop.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    row.push_back(picker_dialog_button(std::move(buttons[i].label), std::move(buttons[i].message),
                                       i + 1 == buttons.size(), p));
  return runtime::ui::container(runtime::ui::row(muted_note(hint, 9, p), runtime::ui::horizontal_space(),
                                                 runtime::ui::row(std::move(row)).spacing(4))
                                    .align_y(element::Align::center))
      .padding(element::Padding::symmetric(8, 16));
}

}  // namespace

std::optional<runtime::AppElement> location_picker_dialog_view(
    const catalog_state::ProjectCatalogState& catalog, const runtime::LookState& look) {
  if (!catalog.location_picker) return std::nullopt;
  const catalog_state::LocationPicker& picker = *catalog.location_picker;
  const Palette& p = look.theme;
  std::vector<runtime::AppElement> parts;
  parts.push_back(header(picker, p));
  // The two steps exist for remote targets only; Local goes straight to its folders.
  if (picker.target != catalog_state::LocationTargetKind::Local) parts.push_back(step_indicator(picker, p));
  parts.push_back(runtime::ui::container(body(picker, p))
                      .padding(element::Padding::symmetric(8, 16))
                      .width(element::Length::fill()));
  // The folder step shows a failure in place of its folder list.
  if (picker.failure && !picker.browsing)
    parts.push_back(
        runtime::ui::container(runtime::label(*picker.failure, 10, p.color(theme::ThemeSlot::error)))
            .padding(element::Padding::symmetric(0, 16)));
  parts.push_back(footer(picker, p));
  // The card's own lengths stop the fill of the folder and host lists from spreading over the
  // backdrop.
  const bool fills = picker.browsing || picker.target == catalog_state::LocationTargetKind::Ssh;
  // The folder and SSH steps get a fixed height of 600, so the card does not change size as their
  // lists do. The WSL list and the Local note shrink the card to their content, and max_height
  // still stops a long WSL list at 600.
  runtime::AppElement card =
      runtime::ui::container(runtime::ui::column(std::move(parts)))
          .width(620)
          .height(fills ? element::Length::fixed(600) : element::Length::shrink())
          .max_width(620)
          .max_height(600)
          .style(widget_style::plain_card_style(p.color(theme::ThemeSlot::bg_surface),
                                                p.color(theme::ThemeSlot::border), 1, 8))
          .id("velbrin-location-picker");
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseLocationPicker{}, p,
                                                          element::Padding{});
}

}  // namespace velbrin::project_catalog
