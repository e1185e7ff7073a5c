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

namespace velbrin::view {
namespace {

using Palette = theme::ThemeTokens;

AppElement titled(std::string_view title, std::vector<AppElement> body, const Palette& p) {
  body.insert(body.begin(), fixed_label(title, 12, p.color(ThemeSlot::text_secondary)));
  return ui::container(ui::column(std::move(body)).spacing(4)).padding(Padding{0, 0, 8, 0});
}

AppElement rows_card(const app::SettingsDialogState& settings_dialog, const app::LookState& look,
                     std::string_view title, const std::vector<settings::SettingsRow>& rows,
                     const std::vector<settings::SettingField>& matches) {
  std::vector<AppElement> body;
  const bool searching = !settings_dialog.settings_editor->search_text.empty();
  for (const settings::SettingsRow& row : rows) {
    if (searching && std::ranges::find(matches, row.field) == matches.end()) continue;
    body.push_back(settings_row_control(*settings_dialog.settings_editor, row, look.theme));
  }
  return titled(title, std::move(body), look.theme);
}

ui_text::ProviderBalanceState balance_state(const app::ProviderRow& row) {
  ui_text::ProviderBalanceState state{row.balance_loading, row.has_key, std::nullopt};
  if (row.balance)
    state.balance = ui_text::ProviderBalance{row.balance->remaining, row.balance->total, row.balance->unit};
  return state;
}

AppElement provider_entry(const app::ProviderRow& row, const Palette& p) {
  const providers::ProviderEntry& entry = row.entry;
  AppElement dot = label("●", 10, p.color(row.has_key ? ThemeSlot::success : ThemeSlot::text_muted));
  AppElement model = entry.default_model.empty()
                         ? fixed_label("no model", 10, p.color(ThemeSlot::text_muted))
                         : label(entry.default_model, 10, p.color(ThemeSlot::text_muted));
  AppElement balance = label(ui_text::balance_label(balance_state(row)), 10, p.color(ThemeSlot::text_muted));
  AppElement info =
      ui::row(std::move(dot), ui::column(label(entry.name, 13, p.color(ThemeSlot::text_primary)),
                                         std::move(model), std::move(balance))
                                  .spacing(2))
          .spacing(6);
  std::vector<AppElement> actions;
  const auto action = [&](std::string_view english, app::AppMessage message) {
    actions.push_back(ui::button(fixed_label(english, 9, p.color(ThemeSlot::text_secondary)))
                          .padding(Padding::symmetric(2, 8))
                          .style(settings_bordered_style(p))
                          .on_press(std::move(message)));
  };
  action("Edit", app::EditProvider{entry.id});
  if (row.has_key) action("Refresh", app::RequestProviderBalance{entry.id});
  return ui::container(
             ui::column(std::move(info), ui::row(std::move(actions)).spacing(4)).spacing(4).padding(8))
      .width(Length::fill());
}

AppElement providers_card(const app::ModelProvidersState& model_providers, const app::LookState& look,
                          std::string_view title) {
  const Palette& p = look.theme;
  std::vector<AppElement> list;
  if (model_providers.provider_rows.empty()) {
    list.push_back(ui::container(fixed_label("No providers configured.\nClick + Add Provider below.", 11,
                                             p.color(ThemeSlot::text_muted)))
                       .padding(8));
  }
  for (const app::ProviderRow& row : model_providers.provider_rows) list.push_back(provider_entry(row, p));
  list.push_back(
      ui::container(ui::button(fixed_label("+ Add Provider", 10, p.color(ThemeSlot::text_secondary)))
                        .padding(Padding::symmetric(4, 8))
                        .style(settings_bordered_style(p))
                        .on_press(app::NewProvider{}))
          .padding(8));
  std::vector<AppElement> body;
  body.push_back(fixed_label("Manage API providers and credentials.", 10, p.color(ThemeSlot::text_muted)));
  body.push_back(ui::column(std::move(list)).padding(Padding{4, 0, 4, 0}));
  return titled(title, std::move(body), p);
}

AppElement presets_card(const app::LookState& look, std::string_view title) {
  const Palette& p = look.theme;
  const Color muted = p.color(ThemeSlot::text_muted);
  std::vector<AppElement> body;
  body.push_back(fixed_label("Manage named launch presets (model, permissions, effort).", 10, muted));
  body.push_back(ui::button(ui::text(ui_text::fixed_text("Open editor")).size(11).line_height(1.3f))
                     .padding(Padding::symmetric(5, 10))
                     .style(settings_quiet_style(p, muted, false))
                     .on_press(app::OpenLaunchPresetsEditor{})
                     .id(kOpenLaunchPresetsId));
  return titled(title, std::move(body), p);
}

AppElement shortcut_row(const app::SettingsEditor& editor, const shortcuts::DefaultKeyBinding& binding,
                        const Palette& p) {
  const bool capturing = editor.capturing_action && *editor.capturing_action == binding.name;
  std::string chord;
  if (capturing) {
    chord = ui_text::fixed_text("Press shortcut…");
  } else {
    const auto found = editor.key_names.find(std::string(binding.name));
    chord = found != editor.key_names.end() ? found->second : std::string(binding.chord);
    if (chord.empty()) chord = ui_text::fixed_text("Disabled");
  }
  const Color chord_text = p.color(capturing ? ThemeSlot::text_primary : ThemeSlot::text_muted);
  AppElement chord_button =
      ui::button(
          label(std::move(chord), 10, p.color(capturing ? ThemeSlot::accent : ThemeSlot::text_primary)))
          .width(150)
          .padding(Padding::symmetric(2, 4))
          .style(settings_quiet_style(p, chord_text, capturing))
          .on_press(app::BeginShortcutCapture{binding.name})
          .id(std::string(kShortcutRowIdPrefix) + std::string(binding.name));
  const auto small = [&](std::string_view english, app::AppMessage message, std::string_view suffix) {
    return ui::button(fixed_label(english, 9, p.color(ThemeSlot::text_muted)))
        .padding(Padding::symmetric(2, 4))
        .style(settings_quiet_style(p, p.color(ThemeSlot::text_muted), false))
        .on_press(std::move(message))
        .id(std::string(kShortcutRowIdPrefix) + std::string(binding.name) + std::string(suffix));
  };
  return ui::row(ui::container(fixed_label(binding.label, 11, p.color(ThemeSlot::text_primary)))
                     .width(Length::fill()),
                 std::move(chord_button), small("Disable", app::DisableShortcut{binding.name}, "-disable"),
                 small("Reset", app::ResetShortcut{binding.name}, "-reset"))
      .spacing(4)
      .align_y(element::Align::center);
}

AppElement shortcuts_card(const app::SettingsDialogState& settings_dialog, const app::LookState& look) {
  const app::SettingsEditor& editor = *settings_dialog.settings_editor;
  std::vector<AppElement> body;
  if (editor.shortcut_notice)
    body.push_back(label(*editor.shortcut_notice, 10, look.theme.color(ThemeSlot::error)));
  for (const shortcuts::DefaultKeyBinding& binding : shortcuts::default_key_bindings())
    body.push_back(shortcut_row(editor, binding, look.theme));
  return ui::column(std::move(body)).spacing(4);
}

}  // namespace

AppElement settings_card_view(const app::SettingsDialogState& settings_dialog,
                              const app::ModelProvidersState& model_providers,
                              const app::SelfUpdateState& self_update, const app::LookState& look,
                              const settings::SettingsGroup& group,
                              const std::vector<settings::SettingField>& matches) {
  return std::visit(Overloaded{
                        [&](const std::vector<settings::SettingsRow>& rows) {
                          return rows_card(settings_dialog, look, group.title, rows, matches);
                        },
                        [&](settings::CollectionPanel panel) {
                          return panel == settings::CollectionPanel::Providers
                                     ? providers_card(model_providers, look, group.title)
                                     : presets_card(look, group.title);
                        },
                        [&](settings::PagePanel panel) {
                          return panel == settings::PagePanel::Shortcuts
                                     ? shortcuts_card(settings_dialog, look)
                                     : about_card(self_update, look);
                        },
                    },
                    group.body);
}

}  // namespace velbrin::view
