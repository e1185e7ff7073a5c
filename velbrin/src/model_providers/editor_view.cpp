#include "model_providers/editor_view.h"

#include <algorithm>

#include "model_providers/copilot_sign_in_view.h"
#include "model_providers/messages.h"
#include "model_providers/provider_secrets.h"
#include "model_providers/provider_store.h"
#include "model_providers/provider_text.h"
#include "shared_widgets/model_chip.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"

namespace velbrin::view {
namespace {

using Palette = theme::ThemeTokens;
using providers::ProviderKind;
using Field = app::ProviderFormField;

constexpr float kLabelWidth = 80;

constexpr ProviderKind kKinds[] = {ProviderKind::Anthropic,     ProviderKind::OpenAiCompatible,
                                   ProviderKind::Bedrock,       ProviderKind::Vertex,
                                   ProviderKind::GitHubCopilot, ProviderKind::Custom};

AppElement kind_buttons(const app::ProviderEditor& editor, const ProviderEditorFacts& facts,
                        const Palette& p) {
  std::vector<AppElement> buttons;
  for (const ProviderKind kind : kKinds) {
    if (std::ranges::find(facts.excluded_kinds, kind) != facts.excluded_kinds.end()) continue;
    const bool chosen = kind == editor.kind;
    const Color text = p.color(chosen ? ThemeSlot::text_primary : ThemeSlot::text_secondary);
    buttons.push_back(
        ui::button(label(std::string(providers::provider_kind_label(kind)), 10, text))
            .padding(Padding::symmetric(2, 8))
            .style(widget_style::selectable_outline_button_style(
                element::with_alpha(p.color(ThemeSlot::accent), 0.18f), p.color(ThemeSlot::bg_surface),
                p.color(ThemeSlot::text_primary), p.color(ThemeSlot::text_secondary), 1,
                p.color(ThemeSlot::accent), p.color(ThemeSlot::border_subtle), chosen))
            .on_press(app::ProviderKindChosen{kind}));
  }
  return ui::row(std::move(buttons)).spacing(4);
}

AppElement input(std::string_view placeholder, const std::string& value, Field field, float size = 11) {
  return shared_widgets::text_input_field<app::AppMessage>(ui_text::fixed_text(placeholder), value)
      .size(size)
      .line_height(1.3f)
      .padding(5)
      .width(Length::fill())
      .on_input(provider_field_message(field))
      .id("provider-field-" + std::to_string(static_cast<int>(field)));
}

AppElement api_mode_list(const app::ProviderEditor& editor) {
  std::vector<std::string> labels;
  std::optional<std::size_t> chosen;
  for (const ProviderKind kind : kKinds) {
    if (kind == editor.kind) chosen = labels.size();
    labels.emplace_back(providers::provider_kind_label(kind));
  }
  return ui::pick_list(std::move(labels), chosen)
      .size(11)
      .padding(Padding::symmetric(5, 10))
      .on_select([](std::size_t index) -> app::AppMessage {
        if (index >= std::size(kKinds)) return app::Ignored{};
        return app::ProviderKindChosen{kKinds[index]};
      })
      .id("provider-api-mode");
}

AppElement models_block(const app::ProviderEditor& editor, const Palette& p) {
  std::vector<AppElement> chips;
  for (std::size_t i = 0; i < editor.models.size(); ++i) {
    chips.push_back(shared_widgets::model_chip<app::AppMessage>(
        editor.models[i], editor.default_model_index == i, app::SetDefaultProviderModel{i},
        app::RemoveProviderModel{i}, p));
  }
  return ui::column(
             fixed_label("Models", 10, p.color(ThemeSlot::text_secondary)),
             ui::row(std::move(chips)).spacing(4).wrap(4),
             input("add model…", editor.new_model, Field::NewModel, 10).on_submit(app::AddProviderModel{}))
      .spacing(4);
}

AppElement advanced_block(const app::ProviderEditor& editor, const Palette& p) {
  const std::string toggle_text =
      (editor.show_advanced ? "\u25bc " : "\u25ba ") + ui_text::fixed_text("Advanced");
  std::vector<AppElement> column;
  column.push_back(ui::button(label(toggle_text, 10, p.color(ThemeSlot::text_muted)))
                       .padding(Padding::symmetric(2, 0))
                       .style(widget_style::bare_button_style())
                       .on_press(app::ToggleProviderAdvanced{}));
  if (editor.show_advanced) {
    column.push_back(labelled_row(kLabelWidth, "Bal. Unit",
                                  input("USD / credits", editor.balance_unit, Field::BalanceUnit), p));
    column.push_back(labelled_row(
        kLabelWidth, "Bal. URL",
        input("https://api.example.com/balance", editor.balance_endpoint, Field::BalanceUrl), p));
  }
  return ui::column(std::move(column)).spacing(4);
}

AppElement buttons_row(const app::ProviderEditor& editor, const Palette& p) {
  std::vector<AppElement> row;
  const auto button = [](std::string_view english, Color text) {
    return ui::button(fixed_label(english, 10, text)).padding(Padding::symmetric(4, 8));
  };
  if (editor.editing_id) {
    const Color error = p.color(ThemeSlot::error);
    const Color faint = element::with_alpha(error, 0.2f);
    row.push_back(button("Delete", error)
                      .style(widget_style::solid_button_style(faint, error, 1))
                      .on_press(app::DeleteProvider{*editor.editing_id}));
  }
  row.push_back(ui::horizontal_space());
  row.push_back(button("Cancel", p.color(ThemeSlot::text_secondary))
                    .style(provider_secondary_button_style(p))
                    .on_press(app::CancelProviderForm{}));
  const Color success = p.color(ThemeSlot::success);
  const bool blocked = app::sign_in_under_way(editor);
  AppElement save =
      button("Save", blocked ? p.color(ThemeSlot::text_muted) : success)
          .style(widget_style::outlined_text_button_style(
              element::with_alpha(success, 0.25f), blocked ? p.color(ThemeSlot::text_muted) : success, 1));
  if (!blocked) save = std::move(save).on_press(app::SaveProvider{});
  row.push_back(std::move(save));
  return ui::row(std::move(row)).spacing(4);
}

}  // namespace

AppElement provider_editor_view(const app::ProviderEditor& editor, const ProviderEditorFacts& facts,
                                const Palette& p) {
  std::vector<AppElement> column;
  column.push_back(kind_buttons(editor, facts, p));
  column.push_back(labelled_row(kLabelWidth, "Name", input("Provider name", editor.name, Field::Name), p));
  column.push_back(
      labelled_row(kLabelWidth, "ID", label(facts.shown_id, 11, p.color(ThemeSlot::text_muted)), p));
  column.push_back(
      labelled_row(kLabelWidth, "Notes", input("Optional notes", editor.notes, Field::Notes), p));
  column.push_back(
      labelled_row(kLabelWidth, "Website", input("https://example.com", editor.website, Field::Website), p));
  column.push_back(labelled_row(kLabelWidth, "API Mode", api_mode_list(editor), p));
  if (editor.kind == ProviderKind::GitHubCopilot) {
    column.push_back(copilot_sign_in_panel(editor, facts.signed_in, facts.now, p));
  } else {
    column.push_back(labelled_row(kLabelWidth, "Endpoint",
                                  input("https://api.example.com/v1", editor.base_url, Field::BaseUrl), p));
    column.push_back(
        labelled_row(kLabelWidth, "API Key", input("sk-...", editor.api_key, Field::ApiKey).secure(), p));
    column.push_back(models_block(editor, p));
  }
  column.push_back(advanced_block(editor, p));
  if (editor.error)
    column.push_back(
        label(ui_text::localized_text("Error: " + *editor.error), 10, p.color(ThemeSlot::error)));
  column.push_back(buttons_row(editor, p));

  AppElement scroll = ui::scrollable(ui::column(std::move(column)).spacing(8))
                          .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10});
  AppElement card =
      ui::container(ui::container(std::move(scroll)).max_height(560))
          .width(500)
          .padding(16)
          .style(widget_style::card_style(p.color(ThemeSlot::bg_surface), p.color(ThemeSlot::border), 8));
  return shared_widgets::modal_frame<app::AppMessage>(std::move(card), app::CloseProviderForm{}, p,
                                                      Padding{});
}

ProviderEditorFacts provider_editor_facts(const app::ModelProvidersState& model_providers,
                                          const app::ProviderEditor& editor,
                                          std::chrono::steady_clock::time_point now) {
  ProviderEditorFacts facts;
  facts.now = now;
  const bool just_signed_in =
      editor.sign_in && std::holds_alternative<app::sign_in_state::Completed>(*editor.sign_in);
  const std::vector<providers::ProviderEntry>& entries = model_providers.providers.providers;
  // The stored secret of a provider being turned into Copilot is its own key, not a GitHub token.
  facts.signed_in =
      just_signed_in || (editor.editing_id && !provider_ctrl::turns_provider_into_copilot(editor, entries) &&
                         provider_ctrl::provider_has_key(model_providers, *editor.editing_id));
  if (!editor.editing_id && std::ranges::any_of(entries, [](const providers::ProviderEntry& entry) {
        return entry.kind == ProviderKind::GitHubCopilot;
      }))
    facts.excluded_kinds.push_back(ProviderKind::GitHubCopilot);
  if (editor.editing_id) {
    facts.shown_id = *editor.editing_id;
  } else if (editor.kind != ProviderKind::GitHubCopilot && provider_ctrl::trim_text(editor.name).empty()) {
    facts.shown_id = "(auto)";
  } else {
    facts.shown_id = provider_ctrl::saved_provider_id(editor, entries);
  }
  return facts;
}

std::optional<AppElement> provider_editor_dialog_view(const app::ModelProvidersState& model_providers,
                                                      const app::LookState& look) {
  if (!model_providers.provider_editor) return std::nullopt;
  const ProviderEditorFacts facts = provider_editor_facts(model_providers, *model_providers.provider_editor,
                                                          std::chrono::steady_clock::now());
  return provider_editor_view(*model_providers.provider_editor, facts, look.theme);
}

TextMapper provider_field_message(app::ProviderFormField field) {
  return [field](std::string text) -> app::AppMessage {
    return app::ProviderFieldEdited{std::move(text), field};
  };
}

}  // namespace velbrin::view
