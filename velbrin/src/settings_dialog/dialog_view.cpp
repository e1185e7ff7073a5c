/*
 * Lays out the settings dialog for one window from the current state. settings_dialog_view filters
 * the schema's sections by the search, picks the one to show, and joins the side column and the
 * content column in a framed card. The same search text drives three levels: which sections are
 * listed, which groups of the shown section get a card, and, in settings_card_view, which rows a
 * card holds. Nothing here changes the editor's state; typing and presses go out as messages, and
 * the next drawing reads the result. The section pointers passed around point into a schema owned
 * by settings_dialog_view's own frame.
 */
#include "settings_dialog/dialog_view.h"

#include <algorithm>
#include <string>
#include <utility>

#include "settings/setting_edit.h"
#include "settings_dialog/cards.h"
#include "settings_dialog/launch_presets_editor_view.h"
#include "settings_dialog/messages.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "ui_text/settings_search.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"

namespace velbrin::settings_dialog {
namespace {

using Palette = theme::ThemeTokens;

// Changes only the letters A to Z, so "Font" becomes "font" while the bytes of a multi-byte UTF-8
// character stay whole. Accented capitals are therefore still told apart from their small forms.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return out;
}

// Returns the text without blanks at its ends; those inside stay. For "  font " the first kept
// index is 2 and the last is 5, so the length is 5 - 2 + 1 = 4.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // A text that is empty or all blanks has no first index, and the subtraction below would work on
  // npos.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Tells whether the search keeps a section: its title or a card's title contains the query, or one
// of its rows is among the matches. The query has to be in lower case already, since only the
// titles are lowered here. An empty query is found in any title, so it would select each section.
bool section_selected(const settings::SettingsSection& section, const std::string& query,
                      const std::vector<settings::SettingField>& matches) {
  const auto holds = [&](std::string_view text) { return lowered(text).find(query) != std::string::npos; };
  if (holds(section.title)) return true;
  for (const settings::SettingsGroup& group : section.groups) {
    if (holds(group.title)) return true;
    // Groups that hold a panel instead of rows can be selected by their title only.
    if (const auto* rows = std::get_if<std::vector<settings::SettingsRow>>(&group.body)) {
      for (const settings::SettingsRow& row : *rows)
        if (std::ranges::find(matches, row.field) != matches.end()) return true;
    }
  }
  return false;
}

// Builds the search field, one button for each section that passed the filter, and the button for
// the settings file. The shown id marks the highlighted section; it is the section really drawn
// beside the column, which can differ from editor.section during a search.
runtime::AppElement side_column(const SettingsEditor& editor,
                                const std::vector<const settings::SettingsSection*>& sections,
                                std::uint8_t shown, const Palette& p) {
  std::vector<runtime::AppElement> column;
  column.push_back(shared_widgets::text_input_field<runtime::AppMessage>(
                       ui_text::fixed_text("Search settings…"), editor.search_text)
                       .on_input([](std::string text) {
                         // Each edit sends the whole text, not the difference. The field itself is
                         // drawn from editor.search_text, so a handler that did not store the text
                         // would leave the old one on screen.
                         return runtime::AppMessage(SettingsSearchChanged{std::move(text)});
                       })
                       .size(11)
                       .padding(4)
                       .style(widget_style::palette_field_style(
                           p, p.color(theme::ThemeSlot::border_focus), p.color(theme::ThemeSlot::border),
                           p.color(theme::ThemeSlot::bg_input), p.color(theme::ThemeSlot::text_primary),
                           p.color(theme::ThemeSlot::text_muted), 4))
                       .id(kSettingsSearchId));
  for (const settings::SettingsSection* section : sections) {
    const bool selected = section->id == shown;
    column.push_back(
        runtime::ui::button(
            runtime::fixed_label(section->title, 11,
                                 p.color(selected ? theme::ThemeSlot::accent : theme::ThemeSlot::text_muted)))
            .width(element::Length::fill())
            .padding(element::Padding::symmetric(2, 4))
            .style(widget_style::toggle_button_style(
                p.color(theme::ThemeSlot::selection), p.color(theme::ThemeSlot::hover),
                p.color(theme::ThemeSlot::accent), p.color(theme::ThemeSlot::text_muted), 4, selected))
            .on_press(SelectSettingsSection{section->id})
            .id(kSettingsSectionIdPrefix + std::to_string(section->id)));
  }
  column.push_back(runtime::ui::button(
                       runtime::fixed_label("Open settings file", 10, p.color(theme::ThemeSlot::text_muted)))
                       .padding(element::Padding::symmetric(2, 4))
                       .style(widget_style::hover_fill_button_style(p.color(theme::ThemeSlot::hover),
                                                                    p.color(theme::ThemeSlot::text_muted), 4))
                       .on_press(OpenSettingsFile{})
                       .id("velbrin-settings-open-file"));
  return runtime::ui::column(std::move(column)).spacing(4).width(220);
}

// A card of rows none of which the search matches would show its title alone.
bool group_shows_a_match(const settings::SettingsGroup& group,
                         const std::vector<settings::SettingField>& matches) {
  const auto* rows = std::get_if<std::vector<settings::SettingsRow>>(&group.body);
  // Panels have no rows to compare with the matches, so they stay visible whenever their section
  // is shown.
  if (rows == nullptr) return true;
  return std::ranges::any_of(*rows, [&](const settings::SettingsRow& row) {
    return std::ranges::find(matches, row.field) != matches.end();
  });
}

// Builds the scrolled page: the section's title with the close button, a save failure if there is
// one, then either the preset editor or the section's cards. It reads settings_editor without a
// test of its own, relying on settings_dialog_view having returned early while the editor is
// closed. The border is passed in because the page's paddings are worked out from its radius and
// width.
runtime::AppElement content_column(const SettingsDialogState& settings_dialog,
                                   const model_providers::ModelProvidersState& model_providers,
                                   const self_update::SelfUpdateState& self_update,
                                   const runtime::LookState& look, const settings::SettingsSection& section,
                                   const std::vector<settings::SettingField>& matches,
                                   const element::Border& card_border) {
  const Palette& p = look.theme;
  runtime::AppElement close = shared_widgets::attach_tooltip(
      runtime::ui::button(runtime::label("✕", 12, p.color(theme::ThemeSlot::text_muted)))
          .width(24)
          .height(24)
          .style(widget_style::solid_button_style(
              element::with_alpha(p.color(theme::ThemeSlot::bg_overlay), 0.45f),
              p.color(theme::ThemeSlot::text_muted), 1))
          .on_press(CloseSettings{})
          .id(kSettingsCloseId),
      ui_text::fixed_text("Close settings"), p, 1);
  std::vector<runtime::AppElement> column;
  column.push_back(
      runtime::ui::row(runtime::fixed_label(section.title, 14, p.color(theme::ThemeSlot::accent)),
                       runtime::ui::horizontal_space(), std::move(close))
          .align_y(element::Align::center));
  if (const auto& failure = settings_dialog.settings_editor->save_failure)
    column.push_back(runtime::ui::container(runtime::label(*failure, 11, p.color(theme::ThemeSlot::error)))
                         .id(kSettingsSaveFailureId));
  // Only the cards give way to the preset editor; the title row, the close button and a save
  // failure stay above it.
  if (const auto& presets = settings_dialog.settings_editor->presets_editor) {
    column.push_back(launch_presets_editor_view(*presets, model_providers.providers.providers, p));
  } else {
    const bool searching = !settings_dialog.settings_editor->search_text.empty();
    for (const settings::SettingsGroup& group : section.groups) {
      // Skipping the group here also skips its separator, so no two lines end up next to each
      // other.
      if (searching && !group_shows_a_match(group, matches)) continue;
      // The title row is already in the column, so a size of 1 means nothing stands between it and
      // this card and no line is drawn. After a save failure the size is 2, and the first card
      // gets a line as well.
      if (column.size() > 1) column.push_back(shared_widgets::settings_row_separator<runtime::AppMessage>(p));
      column.push_back(
          settings_card_view(settings_dialog, model_providers, self_update, look, group, matches));
    }
  }
  // A row scrolled to the top or bottom edge would be drawn over the card's border and into its
  // rounded corners: the scrolled area keeps clear of them, and the page's margins count from the
  // card's edge still. Sideways the page's own margins keep rows off the border, and the scroll
  // bar, drawn over the right one, keeps a gap from it.
  const float corner = std::ranges::max(card_border.radius.corners);
  // With a corner radius of 8, the top padding is 16 - 8 = 8 and the bottom 8 - 8 = 0; the
  // container below adds 8 to both, which restores 16 and 8. For a radius above 16 both stop at 0
  // instead of going negative, and the margins grow with the radius.
  runtime::AppElement page =
      runtime::ui::scrollable(
          runtime::ui::column(std::move(column))
              .spacing(8)
              .max_width(800)
              .padding(element::Padding{std::max(16 - corner, 0.0f), 16, std::max(8 - corner, 0.0f), 16}))
          .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10, .margin = card_border.width + 2})
          .width(element::Length::fill())
          .height(element::Length::fill());
  // This padding lies outside the scrolled area, so it stays in place while the rows move; inside
  // the page it would scroll away with them.
  return runtime::ui::container(std::move(page))
      .padding(element::Padding{corner, 0, corner, 0})
      .width(element::Length::fill())
      .height(element::Length::fill());
}

}  // namespace

// The returned pointers refer to elements of the schema passed in, so that schema has to outlive
// the result; a temporary would leave them dangling.
std::vector<const settings::SettingsSection*> settings_sections_matching(
    const settings::SettingsSchema& schema, std::string_view search) {
  // Trimming comes first so that blanks around a word do not spoil the title comparison, and a
  // search of blanks alone keeps each section.
  const std::string query = lowered(trimmed(search));
  const std::vector<settings::SettingField> matches = ui_text::settings_search(schema, search);
  std::vector<const settings::SettingsSection*> out;
  for (const settings::SettingsSection& section : schema)
    if (query.empty() || section_selected(section, query, matches)) out.push_back(&section);
  return out;
}

std::optional<runtime::AppElement> settings_dialog_view(
    const SettingsDialogState& settings_dialog, const model_providers::ModelProvidersState& model_providers,
    const self_update::SelfUpdateState& self_update, const runtime::LookState& look,
    runtime::WindowId window) {
  // Each window may ask for the dialog, but only the one the editor was opened in gets it. The
  // test for an open editor has to come first, as the window is read from it.
  if (!settings_dialog.settings_editor || settings_dialog.settings_editor->window != window)
    return std::nullopt;
  const SettingsEditor& editor = *settings_dialog.settings_editor;
  const Palette& p = look.theme;
  // Held in a local because the section pointers below refer into it until the content is built.
  const settings::SettingsSchema schema = settings::settings_schema();
  const std::vector<const settings::SettingsSection*> sections =
      settings_sections_matching(schema, editor.search_text);
  // A search that matches nothing keeps the side column, so the search can be changed again.
  const auto chosen = std::ranges::find_if(sections, [&](const auto* s) { return s->id == editor.section; });
  // The editor's own section is kept if the search still lists it; otherwise the first listed one
  // is drawn. With section 7 stored and only 1 and 3 left, 1 is shown. The stored section is not
  // overwritten, so clearing the search brings 7 back.
  const settings::SettingsSection* shown = chosen != sections.end() ? *chosen
                                           : sections.empty()       ? nullptr
                                                                    : sections.front();
  runtime::AppElement side =
      runtime::ui::container(side_column(editor, sections, shown ? shown->id : editor.section, p))
          .padding(12);
  const element::ContainerStyle card_look =
      widget_style::card_style(p.color(theme::ThemeSlot::bg_elevated), p.color(theme::ThemeSlot::border), 8);
  // With no section to show, an empty filler takes the content's place, so the side column keeps
  // its position and the card its size.
  runtime::AppElement content =
      shown ? content_column(settings_dialog, model_providers, self_update, look, *shown,
                             ui_text::settings_search(schema, editor.search_text), card_look.border)
            : runtime::ui::space(element::Length::fill(), element::Length::fill());
  runtime::AppElement body = runtime::ui::row(std::move(side), std::move(content));
  runtime::AppElement card = runtime::ui::container(std::move(body))
                                 .width(element::Length::fill())
                                 .height(element::Length::fill())
                                 .max_width(1100)
                                 .style(card_look);
  // Carries the same message as the close button, so both ways out are handled alike.
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseSettings{}, p,
                                                          element::Padding::all(40));
}

}  // namespace velbrin::settings_dialog
