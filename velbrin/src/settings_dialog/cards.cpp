/*
 * Builds the elements for one card of a settings section. settings_card_view is the way in: it
 * looks at which alternative the group's body holds and hands over to the builder for setting
 * rows, providers, launch presets, shortcuts or the About card. The builders here only read the
 * state they are given; a press on one of their buttons sends a message, such as EditProvider or
 * BeginShortcutCapture, and the state changes elsewhere. The row and shortcut builders read
 * through settings_editor directly, so the editor has to be open when they run.
 */
#include "settings_dialog/cards.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/overloaded.h"
#include "model_providers/messages.h"
#include "settings_dialog/about_card.h"
#include "settings_dialog/button_styles.h"
#include "settings_dialog/messages.h"
#include "settings_dialog/row_control.h"
#include "shared_widgets/view_widgets.h"
#include "shortcuts/shortcuts.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"

namespace velbrin::settings_dialog {
namespace {

using Palette = theme::ThemeTokens;

// Puts the heading in front of the given elements and stacks them in one column. The body is taken
// by value so that callers can move their list in; an empty body yields the heading alone.
runtime::AppElement titled(std::string_view title, std::vector<runtime::AppElement> body, const Palette& p) {
  body.insert(body.begin(), runtime::fixed_label(title, 12, p.color(theme::ThemeSlot::text_secondary)));
  return runtime::ui::container(runtime::ui::column(std::move(body)).spacing(4))
      .padding(element::Padding{0, 0, 8, 0});
}

// Draws a control for each row in the order given, leaving out those the search does not select. A
// card whose rows are all left out still gets its heading, so the caller has to skip such a group,
// as content_column does.
runtime::AppElement rows_card(const SettingsDialogState& settings_dialog, const runtime::LookState& look,
                              std::string_view title, const std::vector<settings::SettingsRow>& rows,
                              const std::vector<settings::SettingField>& matches) {
  std::vector<runtime::AppElement> body;
  // The matches count only during a search: with an empty search_text each row passes, whatever
  // the list holds.
  const bool searching = !settings_dialog.settings_editor->search_text.empty();
  for (const settings::SettingsRow& row : rows) {
    if (searching && std::ranges::find(matches, row.field) == matches.end()) continue;
    body.push_back(settings_row_control(*settings_dialog.settings_editor, row, look.theme));
  }
  return titled(title, std::move(body), look.theme);
}

// Turns a provider row into the form balance_label reads. The braces fill the fields by position,
// loading flag first and key flag second. The amount stays nullopt until the row has a balance,
// which keeps an unknown balance distinct from one of zero.
ui_text::ProviderBalanceState balance_state(const app_boot::ProviderRow& row) {
  ui_text::ProviderBalanceState state{row.balance_loading, row.has_key, std::nullopt};
  if (row.balance)
    state.balance = ui_text::ProviderBalance{row.balance->remaining, row.balance->total, row.balance->unit};
  return state;
}

runtime::AppElement provider_entry(const app_boot::ProviderRow& row, const Palette& p) {
  const providers::ProviderEntry& entry = row.entry;
  // The colour follows has_key alone; a balance that is missing or still loading does not change
  // the dot.
  runtime::AppElement dot = runtime::label(
      "●", 10, p.color(row.has_key ? theme::ThemeSlot::success : theme::ThemeSlot::text_muted));
  // Without the placeholder, an entry with no default model would show an empty line between its
  // name and its balance.
  runtime::AppElement model =
      entry.default_model.empty()
          ? runtime::fixed_label("no model", 10, p.color(theme::ThemeSlot::text_muted))
          : runtime::label(entry.default_model, 10, p.color(theme::ThemeSlot::text_muted));
  runtime::AppElement balance =
      runtime::label(ui_text::balance_label(balance_state(row)), 10, p.color(theme::ThemeSlot::text_muted));
  runtime::AppElement info =
      runtime::ui::row(
          std::move(dot),
          runtime::ui::column(runtime::label(entry.name, 13, p.color(theme::ThemeSlot::text_primary)),
                              std::move(model), std::move(balance))
              .spacing(2))
          .spacing(6);
  std::vector<runtime::AppElement> actions;
  // Appends through a reference to the list above, so buttons appear in the order of the calls,
  // and the calls have to come before the list is moved into the row below.
  const auto action = [&](std::string_view english, runtime::AppMessage message) {
    actions.push_back(
        runtime::ui::button(runtime::fixed_label(english, 9, p.color(theme::ThemeSlot::text_secondary)))
            .padding(element::Padding::symmetric(2, 8))
            .style(settings_bordered_style(p))
            .on_press(std::move(message)));
  };
  action("Edit", model_providers::EditProvider{entry.id});
  // A balance is asked for with the provider's key, so an entry with a key gets Edit and Refresh,
  // and one without gets Edit alone.
  if (row.has_key) action("Refresh", model_providers::RequestProviderBalance{entry.id});
  return runtime::ui::container(
             runtime::ui::column(std::move(info), runtime::ui::row(std::move(actions)).spacing(4))
                 .spacing(4)
                 .padding(8))
      .width(element::Length::fill());
}

runtime::AppElement providers_card(const model_providers::ModelProvidersState& model_providers,
                                   const runtime::LookState& look, std::string_view title) {
  const Palette& p = look.theme;
  std::vector<runtime::AppElement> list;
  // With no providers the list holds this hint and the add button, two elements; with three
  // providers it holds their entries and the button, four.
  if (model_providers.provider_rows.empty()) {
    list.push_back(
        runtime::ui::container(runtime::fixed_label("No providers configured.\nClick + Add Provider below.",
                                                    11, p.color(theme::ThemeSlot::text_muted)))
            .padding(8));
  }
  for (const app_boot::ProviderRow& row : model_providers.provider_rows)
    list.push_back(provider_entry(row, p));
  list.push_back(runtime::ui::container(
                     runtime::ui::button(runtime::fixed_label("+ Add Provider", 10,
                                                              p.color(theme::ThemeSlot::text_secondary)))
                         .padding(element::Padding::symmetric(4, 8))
                         .style(settings_bordered_style(p))
                         .on_press(model_providers::NewProvider{}))
                     .padding(8));
  std::vector<runtime::AppElement> body;
  body.push_back(runtime::fixed_label("Manage API providers and credentials.", 10,
                                      p.color(theme::ThemeSlot::text_muted)));
  body.push_back(runtime::ui::column(std::move(list)).padding(element::Padding{4, 0, 4, 0}));
  return titled(title, std::move(body), p);
}

// The presets themselves are not listed here. The button sends OpenLaunchPresetsEditor, and
// content_column draws the preset editor in place of the cards while presets_editor is set.
runtime::AppElement presets_card(const runtime::LookState& look, std::string_view title) {
  const Palette& p = look.theme;
  const element::Color muted = p.color(theme::ThemeSlot::text_muted);
  std::vector<runtime::AppElement> body;
  body.push_back(
      runtime::fixed_label("Manage named launch presets (model, permissions, effort).", 10, muted));
  body.push_back(
      runtime::ui::button(runtime::ui::text(ui_text::fixed_text("Open editor")).size(11).line_height(1.3f))
          .padding(element::Padding::symmetric(5, 10))
          .style(settings_quiet_style(p, muted, false))
          .on_press(OpenLaunchPresetsEditor{})
          .id(kOpenLaunchPresetsId));
  return titled(title, std::move(body), p);
}

// Shows one action with its current chord and the buttons that disable or reset it. The binding
// supplies the name, label and default chord, and the editor's key_names supplies what replaces
// that default. The name ties it together: it is the key into key_names, the content of all three
// messages and part of the element ids.
runtime::AppElement shortcut_row(const SettingsEditor& editor, const shortcuts::DefaultKeyBinding& binding,
                                 const Palette& p) {
  const bool capturing = editor.capturing_action && *editor.capturing_action == binding.name;
  std::string chord;
  if (capturing) {
    chord = ui_text::fixed_text("Press shortcut…");
  } else {
    // What counts first is whether an entry exists, not its text. With a default of "Ctrl+K", no
    // entry shows "Ctrl+K", an entry "Ctrl+J" shows "Ctrl+J", and an entry "" is found, leaves the
    // chord empty and so shows "Disabled". Treating "" as missing would bring the default back on
    // screen for a disabled action.
    const auto found = editor.key_names.find(std::string(binding.name));
    chord = found != editor.key_names.end() ? found->second : std::string(binding.chord);
    if (chord.empty()) chord = ui_text::fixed_text("Disabled");
  }
  const element::Color chord_text =
      p.color(capturing ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_muted);
  // The fixed width keeps the columns aligned from row to row and stops the button from resizing
  // when the capture prompt takes the chord's place.
  runtime::AppElement chord_button =
      runtime::ui::button(
          runtime::label(std::move(chord), 10,
                         p.color(capturing ? theme::ThemeSlot::accent : theme::ThemeSlot::text_primary)))
          .width(150)
          .padding(element::Padding::symmetric(2, 4))
          .style(settings_quiet_style(p, chord_text, capturing))
          .on_press(BeginShortcutCapture{binding.name})
          .id(std::string(kShortcutRowIdPrefix) + std::string(binding.name));
  // The suffix keeps these ids apart from the chord button's, which is the prefix and the name
  // alone: for a binding named "copy" the three ids end in "copy", "copy-disable" and
  // "copy-reset".
  const auto small = [&](std::string_view english, runtime::AppMessage message, std::string_view suffix) {
    return runtime::ui::button(runtime::fixed_label(english, 9, p.color(theme::ThemeSlot::text_muted)))
        .padding(element::Padding::symmetric(2, 4))
        .style(settings_quiet_style(p, p.color(theme::ThemeSlot::text_muted), false))
        .on_press(std::move(message))
        .id(std::string(kShortcutRowIdPrefix) + std::string(binding.name) + std::string(suffix));
  };
  return runtime::ui::row(
             runtime::ui::container(
                 runtime::fixed_label(binding.label, 11, p.color(theme::ThemeSlot::text_primary)))
                 .width(element::Length::fill()),
             std::move(chord_button), small("Disable", DisableShortcut{binding.name}, "-disable"),
             small("Reset", ResetShortcut{binding.name}, "-reset"))
      .spacing(4)
      .align_y(element::Align::center);
}

// Walks the default bindings rather than key_names, so an action that is disabled or was never
// changed still has a row where a chord can be set. The result does not go through titled, so this
// card has no heading of its own.
runtime::AppElement shortcuts_card(const SettingsDialogState& settings_dialog,
                                   const runtime::LookState& look) {
  const SettingsEditor& editor = *settings_dialog.settings_editor;
  std::vector<runtime::AppElement> body;
  if (editor.shortcut_notice)
    body.push_back(runtime::label(*editor.shortcut_notice, 10, look.theme.color(theme::ThemeSlot::error)));
  for (const shortcuts::DefaultKeyBinding& binding : shortcuts::default_key_bindings())
    body.push_back(shortcut_row(editor, binding, look.theme));
  return runtime::ui::column(std::move(body)).spacing(4);
}

}  // namespace

runtime::AppElement settings_card_view(const SettingsDialogState& settings_dialog,
                                       const model_providers::ModelProvidersState& model_providers,
                                       const self_update::SelfUpdateState& self_update,
                                       const runtime::LookState& look, const settings::SettingsGroup& group,
                                       const std::vector<settings::SettingField>& matches) {
  // The visit needs a handler for each alternative the body can hold; adding an alternative
  // without one here fails to compile.
  return std::visit(Overloaded{
                        [&](const std::vector<settings::SettingsRow>& rows) {
                          return rows_card(settings_dialog, look, group.title, rows, matches);
                        },
                        [&](settings::CollectionPanel panel) {
                          // Only Providers is tested for, and any other value gets the presets
                          // card. A new CollectionPanel value would compile and land there too, so
                          // it needs its own branch.
                          return panel == settings::CollectionPanel::Providers
                                     ? providers_card(model_providers, look, group.title)
                                     : presets_card(look, group.title);
                        },
                        [&](settings::PagePanel panel) {
                          // As above, any PagePanel value but Shortcuts leads to the About card.
                          return panel == settings::PagePanel::Shortcuts
                                     ? shortcuts_card(settings_dialog, look)
                                     : about_card(self_update, look);
                        },
                    },
                    group.body);
}

}  // namespace velbrin::settings_dialog
