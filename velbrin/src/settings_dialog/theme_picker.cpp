/*
 * Builds the theme row from the editor's working settings and its list of offered themes. One pass
 * over that list fills two parallel vectors, the names shown and the ids sent, and finds the
 * position of the working theme. That position drives both the pick list's selection and the
 * preview below it. Choosing a theme changes nothing here: the choice goes out as a message
 * carrying the id.
 */
#include "settings_dialog/theme_picker.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "settings_dialog/messages.h"
#include "settings_dialog/row_control.h"
#include "theme/terminal_colors.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::settings_dialog {
namespace {

using Palette = theme::ThemeTokens;

std::string display_name(std::string_view id) {
  return ui_text::theme_names(ui_text::active_interface_language() == settings::InterfaceLanguage::Chinese,
                              id);
}

runtime::AppElement swatch(element::Color colour) {
  return runtime::ui::container(runtime::ui::space())
      .width(12)
      .height(12)
      .style(widget_style::rounded_box_style(colour, 2));
}

// Drawn with the previewed theme's colours `t`, framed in the active theme's.
runtime::AppElement preview(const SettingsTheme& shown, const Palette& p) {
  // Two palettes are in play: `t` colours what is inside the box, while `p` colours the name under
  // it and the outer frame, which therefore keep matching the active theme.
  const Palette& t = shown.tokens;
  std::vector<runtime::AppElement> swatches;
  // ANSI colours 1 to 6 run from red to cyan; 0 and 7, black and white, are left out.
  for (std::uint8_t ansi = 1; ansi <= 6; ++ansi)
    swatches.push_back(swatch(theme::terminal_indexed_color(t, ansi)));
  runtime::AppElement box =
      runtime::ui::container(
          runtime::ui::column(
              runtime::ui::row(runtime::label("❯", 10, t.color(theme::ThemeSlot::accent)),
                               runtime::label(" ls", 10, t.color(theme::ThemeSlot::text_primary))),
              runtime::ui::row(std::move(swatches)).spacing(1),
              runtime::ui::container(runtime::ui::space())
                  .width(8)
                  .height(14)
                  .style(widget_style::fill_style(t.color(theme::ThemeSlot::accent))))
              .spacing(2)
              .padding(4))
          .width(170)
          .height(90)
          .style(widget_style::rounded_box_style(t.color(theme::ThemeSlot::bg_base), 4))
          .id("velbrin-settings-theme-preview");
  return runtime::ui::container(
             runtime::ui::column(std::move(box), runtime::label(display_name(shown.id), 10,
                                                                p.color(theme::ThemeSlot::text_secondary)))
                 .spacing(1))
      .padding(2)
      .style(widget_style::outline_box_style(p.color(theme::ThemeSlot::border), 1));
}

}  // namespace

runtime::AppElement settings_theme_picker(const SettingsEditor& editor, const settings::SettingsRow& row,
                                          const theme::ThemeTokens& palette) {
  const std::string& current = editor.working.theme;
  std::vector<std::string> names;
  std::vector<std::string> ids;
  std::optional<std::size_t> selected;
  for (const SettingsTheme& offered : editor.themes) {
    // The index is taken before the pushes below, so it is this theme's place in `ids`, `names`
    // and `editor.themes` alike. With the working theme third in the list, `ids` holds two entries
    // and `selected` becomes 2. A repeated id keeps the first match; an empty or unlisted theme
    // leaves nothing selected.
    if (!selected && !current.empty() && offered.id == current) selected = ids.size();
    names.push_back(display_name(offered.id));
    ids.push_back(offered.id);
  }
  const std::string id_prefix = kSettingsRowIdPrefix + std::to_string(static_cast<int>(row.field));
  runtime::AppElement choice =
      runtime::ui::pick_list(std::move(names), selected)
          .width(280)
          .size(11)
          .padding(element::Padding::symmetric(5, 10))
          .on_select([field = row.field, ids = std::move(ids)](std::size_t i) -> runtime::AppMessage {
            // The handler owns its list of ids because it runs after this function has returned.
            // An index past the end is ignored.
            if (i >= ids.size()) return runtime::Ignored{};
            return SettingChanged{ids[i], static_cast<std::uint8_t>(field)};
          })
          .id(id_prefix + "-choice");
  runtime::AppElement folder =
      runtime::ui::button(
          runtime::fixed_label("Open themes folder", 10, palette.color(theme::ThemeSlot::text_secondary)))
          .padding(element::Padding::symmetric(2, 4))
          .style(widget_style::hover_fill_button_style(palette.color(theme::ThemeSlot::hover),
                                                       palette.color(theme::ThemeSlot::text_secondary), 4))
          .on_press(OpenThemesFolder{})
          .id(id_prefix + "-folder");
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::fixed_label(row.help, 9, palette.color(theme::ThemeSlot::text_muted)));
  column.push_back(
      runtime::ui::row(std::move(choice), std::move(folder)).spacing(4).align_y(element::Align::center));
  // The index is in range because the loop pushed exactly one id per offered theme. Without a
  // selection there is no preview.
  if (selected) column.push_back(preview(editor.themes[*selected], palette));
  return runtime::ui::column(std::move(column)).spacing(4);
}

}  // namespace velbrin::settings_dialog
