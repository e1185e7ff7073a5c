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

namespace velbrin::view {
namespace {

using Palette = theme::ThemeTokens;

constexpr std::size_t kShownDestinationLength = 68;

AppElement destination_section(const app::LocationPicker& picker, const Palette& p) {
  const bool error = picker.destination_error.has_value();
  AppElement input =
      shared_widgets::text_input_field<app::AppMessage>(
          ui_text::fixed_text("Search SSH hosts or enter user@hostname"), picker.ssh_destination)
          .size(11)
          .padding(Padding::symmetric(4, 8))
          .style(widget_style::field_style(p.color(ThemeSlot::error), p.color(ThemeSlot::border_focus),
                                           p.color(ThemeSlot::border), p.color(ThemeSlot::bg_input), 4,
                                           p.color(ThemeSlot::text_primary), p.color(ThemeSlot::text_muted),
                                           p.color(ThemeSlot::selection), error))
          .on_input(
              [](std::string text) { return app::AppMessage(app::SshDestinationChanged{std::move(text)}); })
          .on_submit(app::ConnectSshDestination{})
          .id(handlers::kPickerSshDestinationField);
  std::vector<AppElement> parts;
  parts.push_back(fixed_label("SSH destination", 10, p.color(ThemeSlot::text_secondary)));
  parts.push_back(std::move(input));
  parts.push_back(fixed_label("Use an SSH config alias, user@host[:port], or ssh user@host -p 2222.", 9,
                              p.color(ThemeSlot::text_muted)));
  if (error) parts.push_back(label(*picker.destination_error, 10, p.color(ThemeSlot::error)));
  return ui::column(std::move(parts)).spacing(2);
}

AppElement config_header(const Palette& p) {
  return ui::row(fixed_label("SSH CONFIG", 11, p.color(ThemeSlot::text_muted)), ui::horizontal_space(),
                 label("~/.ssh/config", 9, p.color(ThemeSlot::text_muted)))
      .align_y(element::Align::center);
}

AppElement panel(AppElement content, float padding, const Palette& p) {
  return ui::container(std::move(content))
      .width(Length::fill())
      .height(Length::fill())
      .padding(padding)
      .align_x(element::Align::center)
      .align_y(element::Align::center)
      .style(picker_panel_style(p));
}

AppElement list_row(AppElement content, bool selected, const Palette& p) {
  const Color text = selected ? widget_style::contrast_text(p.color(ThemeSlot::selection))
                              : p.color(ThemeSlot::text_primary);
  return ui::button(std::move(content))
      .width(Length::fill())
      .padding(Padding::symmetric(4, 8))
      .style(widget_style::flag_or_hover_button_style(p.color(ThemeSlot::selection),
                                                      p.color(ThemeSlot::hover), text, 1, selected));
}

AppElement host_row(const app::SshAlias& alias, bool selected, const Palette& p) {
  const ui_text::LabelPair shown =
      ui_text::connection_target_label({alias.name, alias.host_name, alias.user, alias.port});
  const Color on_selection = widget_style::contrast_text(p.color(ThemeSlot::selection));
  const Color primary = selected ? on_selection : p.color(ThemeSlot::text_primary);
  const Color secondary = selected ? on_selection : p.color(ThemeSlot::text_secondary);
  // Rows that are not selected keep the hint's room so that the tags line up.
  AppElement hint = selected ? fixed_label("Enter", 9, on_selection) : ui::container(ui::space()).width(30);
  AppElement content =
      ui::row(icons::server_icon<app::AppMessage>(primary, 18),
              ui::column(label(shown.main, 11, primary), label(shown.secondary, 10, secondary))
                  .spacing(1)
                  .width(Length::fill()),
              fixed_label("SSH config", 9, secondary), std::move(hint))
          .spacing(8)
          .align_y(element::Align::center);
  return list_row(std::move(content), selected, p).on_press(app::PickSshAlias{alias.name});
}

AppElement host_list(const app::LocationPicker& picker, const std::vector<std::size_t>& shown,
                     const Palette& p) {
  std::vector<AppElement> rows;
  for (const std::size_t index : shown)
    rows.push_back(host_row(picker.ssh_aliases[index], picker.ssh_alias_selection == index, p));
  return ui::container(ui::scrollable(ui::column(std::move(rows)).spacing(2))
                           .width(Length::fill())
                           .id(handlers::kPickerSshAliasList))
      .width(Length::fill())
      .height(Length::fill())
      .padding(2)
      .style(picker_panel_style(p));
}

AppElement new_connection_row(const app::LocationPicker& picker, const Palette& p) {
  std::string title = ui_text::fixed_text("Connect to {}");
  const std::string destination = ui_text::truncate_middle_with_ellipsis(
      trim_unicode_white_space(picker.ssh_destination), kShownDestinationLength);
  if (const std::size_t at = title.find("{}"); at != std::string::npos) title.replace(at, 2, destination);
  AppElement content =
      ui::row(icons::server_icon<app::AppMessage>(p.color(ThemeSlot::accent), 18),
              ui::column(label(std::move(title), 11, p.color(ThemeSlot::text_primary)),
                         fixed_label("New SSH connection", 10, p.color(ThemeSlot::text_secondary)))
                  .spacing(1)
                  .width(Length::fill()),
              fixed_label("Enter", 9, p.color(ThemeSlot::text_muted)))
          .spacing(8)
          .align_y(element::Align::center);
  return list_row(std::move(content), true, p).on_press(app::ConnectSshDestination{});
}

AppElement centred_note(std::vector<AppElement> lines, const Palette& p) {
  return panel(ui::column(std::move(lines)).spacing(4).align_x(element::Align::center), 0, p);
}

AppElement body(const app::LocationPicker& picker, const Palette& p) {
  if (!picker.ssh_aliases_loaded) return picker_loading_panel("Loading SSH hosts…", p);
  const std::vector<std::size_t> shown = handlers::filter_ssh_aliases(picker);
  if (!shown.empty()) return host_list(picker, shown, p);
  std::vector<AppElement> lines;
  if (trim_unicode_white_space(picker.ssh_destination).empty()) {
    lines.push_back(icons::server_icon<app::AppMessage>(p.color(ThemeSlot::text_muted), 24));
    lines.push_back(fixed_label("No SSH hosts found", 11, p.color(ThemeSlot::text_primary)));
    lines.push_back(
        fixed_label("Enter a destination above. Advanced SSH options are not supported while browsing.", 10,
                    p.color(ThemeSlot::text_muted)));
    return centred_note(std::move(lines), p);
  }
  if (handlers::picker_destination_valid(picker)) return new_connection_row(picker, p);
  lines.push_back(fixed_label("Check the SSH destination above", 11, p.color(ThemeSlot::text_primary)));
  lines.push_back(
      fixed_label("Folder browsing supports HostName, User, Port, default keys, and password retry only.", 10,
                  p.color(ThemeSlot::text_muted)));
  return centred_note(std::move(lines), p);
}

}  // namespace

AppElement ssh_destination_view(const app::LocationPicker& picker, const theme::ThemeTokens& palette) {
  return ui::column(destination_section(picker, palette), config_header(palette), body(picker, palette))
      .spacing(8)
      .height(Length::fill());
}

}  // namespace velbrin::view
