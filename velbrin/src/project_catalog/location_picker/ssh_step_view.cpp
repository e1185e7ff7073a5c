/*
 * Draws the SSH step from the picker's state and reports input as messages; it changes nothing in
 * the picker itself. ssh_destination_view stacks the destination field, a header for the config
 * file and a body chosen from a loading panel, the matching aliases, one row for a new connection,
 * or a note. Matching and validity come from filter_ssh_aliases and picker_destination_valid,
 * which apply the same tests as connecting does, so the body agrees with what Enter will do. The
 * field and the alias list carry the ids that the focus and scroll tasks address.
 */
#include "project_catalog/location_picker/ssh_step_view.h"

#include "project_catalog/location_picker/elements.h"

#include "base/unicode_text.h"
#include "icons/icon_set.h"
#include "project_catalog/location_picker/messages.h"
#include "project_catalog/location_picker/open.h"
#include "project_catalog/location_picker/ssh_step.h"
#include "shared_widgets/small_builders.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/input_styles.h"

namespace velbrin::project_catalog {
namespace {

using Palette = theme::ThemeTokens;

// The limit given to the middle truncation of the new-connection title, which shortens a long
// destination in its middle.
constexpr std::size_t kShownDestinationLength = 68;

// One flag drives both the error style of the field and the extra line with the reason below the
// hint. The reason is shown as the handlers left it in destination_error; nothing is parsed here.
runtime::AppElement destination_section(const catalog_state::LocationPicker& picker, const Palette& p) {
  const bool error = picker.destination_error.has_value();
  // An edit sends the full text and Enter sends ConnectSshDestination. The id must stay the one
  // open_location_picker focuses, or the field is not focused on opening.
  runtime::AppElement input =
      shared_widgets::text_input_field<runtime::AppMessage>(
          ui_text::fixed_text("Search SSH hosts or enter user@hostname"), picker.ssh_destination)
          .size(11)
          .padding(element::Padding::symmetric(4, 8))
          .style(widget_style::field_style(
              p.color(theme::ThemeSlot::error), p.color(theme::ThemeSlot::border_focus),
              p.color(theme::ThemeSlot::border), p.color(theme::ThemeSlot::bg_input), 4,
              p.color(theme::ThemeSlot::text_primary), p.color(theme::ThemeSlot::text_muted),
              p.color(theme::ThemeSlot::selection), error))
          .on_input(
              [](std::string text) { return runtime::AppMessage(SshDestinationChanged{std::move(text)}); })
          .on_submit(ConnectSshDestination{})
          .id(kPickerSshDestinationField);
  std::vector<runtime::AppElement> parts;
  parts.push_back(runtime::fixed_label("SSH destination", 10, p.color(theme::ThemeSlot::text_secondary)));
  parts.push_back(std::move(input));
  parts.push_back(runtime::fixed_label("Use an SSH config alias, user@host[:port], or ssh user@host -p 2222.",
                                       9, p.color(theme::ThemeSlot::text_muted)));
  if (error) parts.push_back(runtime::label(*picker.destination_error, 10, p.color(theme::ThemeSlot::error)));
  return runtime::ui::column(std::move(parts)).spacing(2);
}

runtime::AppElement config_header(const Palette& p) {
  return runtime::ui::row(runtime::fixed_label("SSH CONFIG", 11, p.color(theme::ThemeSlot::text_muted)),
                          runtime::ui::horizontal_space(),
                          runtime::label("~/.ssh/config", 9, p.color(theme::ThemeSlot::text_muted)))
      .align_y(element::Align::center);
}

runtime::AppElement panel(runtime::AppElement content, float padding, const Palette& p) {
  return runtime::ui::container(std::move(content))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .padding(padding)
      .align_x(element::Align::center)
      .align_y(element::Align::center)
      .style(picker_panel_style(p));
}

// Returns a button without a press action; host_row and new_connection_row share it and add their
// own message with on_press. A selected row takes a text colour that contrasts with the selection,
// since the normal one may be hard to read on it.
runtime::AppElement list_row(runtime::AppElement content, bool selected, const Palette& p) {
  const element::Color text = selected ? widget_style::contrast_text(p.color(theme::ThemeSlot::selection))
                                       : p.color(theme::ThemeSlot::text_primary);
  return runtime::ui::button(std::move(content))
      .width(element::Length::fill())
      .padding(element::Padding::symmetric(4, 8))
      .style(widget_style::flag_or_hover_button_style(p.color(theme::ThemeSlot::selection),
                                                      p.color(theme::ThemeSlot::hover), text, 1, selected));
}

runtime::AppElement host_row(const catalog_state::SshAlias& alias, bool selected, const Palette& p) {
  const ui_text::LabelPair shown =
      ui_text::connection_target_label({alias.name, alias.host_name, alias.user, alias.port});
  const element::Color on_selection = widget_style::contrast_text(p.color(theme::ThemeSlot::selection));
  const element::Color primary = selected ? on_selection : p.color(theme::ThemeSlot::text_primary);
  const element::Color secondary = selected ? on_selection : p.color(theme::ThemeSlot::text_secondary);
  // Rows that are not selected keep the hint's room so that the tags line up.
  runtime::AppElement hint = selected ? runtime::fixed_label("Enter", 9, on_selection)
                                      : runtime::ui::container(runtime::ui::space()).width(30);
  runtime::AppElement content =
      runtime::ui::row(icons::server_icon<runtime::AppMessage>(primary, 18),
                       runtime::ui::column(runtime::label(shown.main, 11, primary),
                                           runtime::label(shown.secondary, 10, secondary))
                           .spacing(1)
                           .width(element::Length::fill()),
                       runtime::fixed_label("SSH config", 9, secondary), std::move(hint))
          .spacing(8)
          .align_y(element::Align::center);
  // Sends the name, which pick_ssh_alias looks up again, so a click does not depend on the current
  // selection or row order.
  return list_row(std::move(content), selected, p).on_press(PickSshAlias{alias.name});
}

// The shown indices must be valid for ssh_aliases, as filter_ssh_aliases returns them for this
// picker; they are used unchecked.
runtime::AppElement host_list(const catalog_state::LocationPicker& picker,
                              const std::vector<std::size_t>& shown, const Palette& p) {
  std::vector<runtime::AppElement> rows;
  // Compares alias indices, not row numbers. With shown {2, 0} and selection 0 the second row is
  // highlighted, and without a selection none is.
  for (const std::size_t index : shown)
    rows.push_back(host_row(picker.ssh_aliases[index], picker.ssh_alias_selection == index, p));
  return runtime::ui::container(runtime::ui::scrollable(runtime::ui::column(std::move(rows)).spacing(2))
                                    .width(element::Length::fill())
                                    .id(kPickerSshAliasList))
      .width(element::Length::fill())
      .height(element::Length::fill())
      .padding(2)
      .style(picker_panel_style(p));
}

// Drawn when no alias matches and the typed text parses. It is styled as selected because Enter in
// the field sends the same message as pressing the row.
runtime::AppElement new_connection_row(const catalog_state::LocationPicker& picker, const Palette& p) {
  std::string title = ui_text::fixed_text("Connect to {}");
  const std::string destination = ui_text::truncate_middle_with_ellipsis(
      trim_unicode_white_space(picker.ssh_destination), kShownDestinationLength);
  // The destination goes in after the fixed pattern is fetched, so the pattern does not vary with
  // the input. Only the first {} is replaced, and a pattern without one is shown as it is.
  if (const std::size_t at = title.find("{}"); at != std::string::npos) title.replace(at, 2, destination);
  runtime::AppElement content =
      runtime::ui::row(
          icons::server_icon<runtime::AppMessage>(p.color(theme::ThemeSlot::accent), 18),
          runtime::ui::column(
              runtime::label(std::move(title), 11, p.color(theme::ThemeSlot::text_primary)),
              runtime::fixed_label("New SSH connection", 10, p.color(theme::ThemeSlot::text_secondary)))
              .spacing(1)
              .width(element::Length::fill()),
          runtime::fixed_label("Enter", 9, p.color(theme::ThemeSlot::text_muted)))
          .spacing(8)
          .align_y(element::Align::center);
  return list_row(std::move(content), true, p).on_press(ConnectSshDestination{});
}

runtime::AppElement centred_note(std::vector<runtime::AppElement> lines, const Palette& p) {
  return panel(runtime::ui::column(std::move(lines)).spacing(4).align_x(element::Align::center), 0, p);
}

// The order of the tests matters: a match hides the new-connection row even when the text would
// parse, just as connect_ssh_destination prefers the selected alias.
runtime::AppElement body(const catalog_state::LocationPicker& picker, const Palette& p) {
  if (!picker.ssh_aliases_loaded) return picker_loading_panel("Loading SSH hosts…", p);
  const std::vector<std::size_t> shown = filter_ssh_aliases(picker);
  if (!shown.empty()) return host_list(picker, shown, p);
  std::vector<runtime::AppElement> lines;
  // Blank text matches every alias, so an empty result here means that the loaded list itself is
  // empty.
  if (trim_unicode_white_space(picker.ssh_destination).empty()) {
    lines.push_back(icons::server_icon<runtime::AppMessage>(p.color(theme::ThemeSlot::text_muted), 24));
    lines.push_back(runtime::fixed_label("No SSH hosts found", 11, p.color(theme::ThemeSlot::text_primary)));
    lines.push_back(runtime::fixed_label(
        "Enter a destination above. Advanced SSH options are not supported while browsing.", 10,
        p.color(theme::ThemeSlot::text_muted)));
    return centred_note(std::move(lines), p);
  }
  // No alias is shown at this point, so validity comes down to whether the typed text parses.
  if (picker_destination_valid(picker)) return new_connection_row(picker, p);
  lines.push_back(
      runtime::fixed_label("Check the SSH destination above", 11, p.color(theme::ThemeSlot::text_primary)));
  lines.push_back(runtime::fixed_label(
      "Folder browsing supports HostName, User, Port, default keys, and password retry only.", 10,
      p.color(theme::ThemeSlot::text_muted)));
  return centred_note(std::move(lines), p);
}

}  // namespace

runtime::AppElement ssh_destination_view(const catalog_state::LocationPicker& picker,
                                         const theme::ThemeTokens& palette) {
  // The column takes the full height, so the alias list or a note panel can fill what the two
  // upper parts leave.
  return runtime::ui::column(destination_section(picker, palette), config_header(palette),
                             body(picker, palette))
      .spacing(8)
      .height(element::Length::fill());
}

}  // namespace velbrin::project_catalog
