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

namespace velbrin::model_providers {
namespace {

using Palette = theme::ThemeTokens;
using providers::ProviderKind;
using Field = ProviderFormField;

constexpr float kLabelWidth = 80;

constexpr ProviderKind kKinds[] = {ProviderKind::Anthropic,     ProviderKind::OpenAiCompatible,
                                   ProviderKind::Bedrock,       ProviderKind::Vertex,
                                   ProviderKind::GitHubCopilot, ProviderKind::Custom};

runtime::AppElement kind_buttons(const ProviderEditor& editor, const ProviderEditorFacts& facts,
                                 const Palette& p) {
  std::vector<runtime::AppElement> buttons;
  for (const ProviderKind kind : kKinds) {
    if (std::ranges::find(facts.excluded_kinds, kind) != facts.excluded_kinds.end()) continue;
    const bool chosen = kind == editor.kind;
    const element::Color text =
        p.color(chosen ? theme::ThemeSlot::text_primary : theme::ThemeSlot::text_secondary);
    buttons.push_back(
        runtime::ui::button(runtime::label(std::string(providers::provider_kind_label(kind)), 10, text))
            .padding(element::Padding::symmetric(2, 8))
            .style(widget_style::selectable_outline_button_style(
                element::with_alpha(p.color(theme::ThemeSlot::accent), 0.18f),
                p.color(theme::ThemeSlot::bg_surface), p.color(theme::ThemeSlot::text_primary),
                p.color(theme::ThemeSlot::text_secondary), 1, p.color(theme::ThemeSlot::accent),
                p.color(theme::ThemeSlot::border_subtle), chosen))
            .on_press(ProviderKindChosen{kind}));
  }
  return runtime::ui::row(std::move(buttons)).spacing(4);
}

runtime::AppElement input(std::string_view placeholder, const std::string& value, Field field,
                          float size = 11) {
  return shared_widgets::text_input_field<runtime::AppMessage>(ui_text::fixed_text(placeholder), value)
      .size(size)
      .line_height(1.3f)
      .padding(5)
      .width(element::Length::fill())
      .on_input(provider_field_message(field))
      .id("provider-field-" + std::to_string(static_cast<int>(field)));
}

runtime::AppElement api_mode_list(const ProviderEditor& editor) {
  std::vector<std::string> labels;
  std::optional<std::size_t> chosen;
  for (const ProviderKind kind : kKinds) {
    if (kind == editor.kind) chosen = labels.size();
    labels.emplace_back(providers::provider_kind_label(kind));
  }
  return runtime::ui::pick_list(std::move(labels), chosen)
      .size(11)
      .padding(element::Padding::symmetric(5, 10))
      .on_select([](std::size_t index) -> runtime::AppMessage {
        if (index >= std::size(kKinds)) return runtime::Ignored{};
        return ProviderKindChosen{kKinds[index]};
      })
      .id("provider-api-mode");
}

runtime::AppElement models_block(const ProviderEditor& editor, const Palette& p) {
  std::vector<runtime::AppElement> chips;
  for (std::size_t i = 0; i < editor.models.size(); ++i) {
    chips.push_back(shared_widgets::model_chip<runtime::AppMessage>(
        editor.models[i], editor.default_model_index == i, SetDefaultProviderModel{i}, RemoveProviderModel{i},
        p));
  }
  return runtime::ui::column(
             runtime::fixed_label("Models", 10, p.color(theme::ThemeSlot::text_secondary)),
             runtime::ui::row(std::move(chips)).spacing(4).wrap(4),
             input("add model…", editor.new_model, Field::NewModel, 10).on_submit(AddProviderModel{}))
      .spacing(4);
}

runtime::AppElement advanced_block(const ProviderEditor& editor, const Palette& p) {
  const std::string toggle_text =
      (editor.show_advanced ? "\u25bc " : "\u25ba ") + ui_text::fixed_text("Advanced");
  std::vector<runtime::AppElement> column;
  column.push_back(runtime::ui::button(runtime::label(toggle_text, 10, p.color(theme::ThemeSlot::text_muted)))
                       .padding(element::Padding::symmetric(2, 0))
                       .style(widget_style::bare_button_style())
                       .on_press(ToggleProviderAdvanced{}));
  if (editor.show_advanced) {
    column.push_back(runtime::labelled_row(
        kLabelWidth, "Bal. Unit", input("USD / credits", editor.balance_unit, Field::BalanceUnit), p));
    column.push_back(runtime::labelled_row(
        kLabelWidth, "Bal. URL",
        input("https://api.example.com/balance", editor.balance_endpoint, Field::BalanceUrl), p));
  }
  return runtime::ui::column(std::move(column)).spacing(4);
}

runtime::AppElement buttons_row(const ProviderEditor& editor, const Palette& p) {
  std::vector<runtime::AppElement> row;
  const auto button = [](std::string_view english, element::Color text) {
    return runtime::ui::button(runtime::fixed_label(english, 10, text))
        .padding(element::Padding::symmetric(4, 8));
  };
  if (editor.editing_id) {
    const element::Color error = p.color(theme::ThemeSlot::error);
    const element::Color faint = element::with_alpha(error, 0.2f);
    row.push_back(button("Delete", error)
                      .style(widget_style::solid_button_style(faint, error, 1))
                      .on_press(DeleteProvider{*editor.editing_id}));
  }
  row.push_back(runtime::ui::horizontal_space());
  row.push_back(button("Cancel", p.color(theme::ThemeSlot::text_secondary))
                    .style(provider_secondary_button_style(p))
                    .on_press(CancelProviderForm{}));
  const element::Color success = p.color(theme::ThemeSlot::success);
  const bool blocked = sign_in_under_way(editor);
  runtime::AppElement save = button("Save", blocked ? p.color(theme::ThemeSlot::text_muted) : success)
                                 .style(widget_style::outlined_text_button_style(
                                     element::with_alpha(success, 0.25f),
                                     blocked ? p.color(theme::ThemeSlot::text_muted) : success, 1));
  if (!blocked) save = std::move(save).on_press(SaveProvider{});
  row.push_back(std::move(save));
  return runtime::ui::row(std::move(row)).spacing(4);
}

}  // namespace

runtime::AppElement provider_editor_view(const ProviderEditor& editor, const ProviderEditorFacts& facts,
                                         const Palette& p) {
  std::vector<runtime::AppElement> column;
  column.push_back(kind_buttons(editor, facts, p));
  column.push_back(
      runtime::labelled_row(kLabelWidth, "Name", input("Provider name", editor.name, Field::Name), p));
  column.push_back(runtime::labelled_row(
      kLabelWidth, "ID", runtime::label(facts.shown_id, 11, p.color(theme::ThemeSlot::text_muted)), p));
  column.push_back(
      runtime::labelled_row(kLabelWidth, "Notes", input("Optional notes", editor.notes, Field::Notes), p));
  column.push_back(runtime::labelled_row(kLabelWidth, "Website",
                                         input("https://example.com", editor.website, Field::Website), p));
  column.push_back(runtime::labelled_row(kLabelWidth, "API Mode", api_mode_list(editor), p));
  if (editor.kind == ProviderKind::GitHubCopilot) {
    column.push_back(copilot_sign_in_panel(editor, facts.signed_in, facts.now, p));
  } else {
    column.push_back(runtime::labelled_row(
        kLabelWidth, "Endpoint", input("https://api.example.com/v1", editor.base_url, Field::BaseUrl), p));
    column.push_back(runtime::labelled_row(kLabelWidth, "API Key",
                                           input("sk-...", editor.api_key, Field::ApiKey).secure(), p));
    column.push_back(models_block(editor, p));
  }
  column.push_back(advanced_block(editor, p));
  if (editor.error)
    column.push_back(runtime::label(ui_text::localized_text("Error: " + *editor.error), 10,
                                    p.color(theme::ThemeSlot::error)));
  column.push_back(buttons_row(editor, p));

  runtime::AppElement scroll = runtime::ui::scrollable(runtime::ui::column(std::move(column)).spacing(8))
                                   .scrollbar(element::Scrollbar{.width = 10, .scroller_width = 10});
  runtime::AppElement card = runtime::ui::container(runtime::ui::container(std::move(scroll)).max_height(560))
                                 .width(500)
                                 .padding(16)
                                 .style(widget_style::card_style(p.color(theme::ThemeSlot::bg_surface),
                                                                 p.color(theme::ThemeSlot::border), 8));
  return shared_widgets::modal_frame<runtime::AppMessage>(std::move(card), CloseProviderForm{}, p,
                                                          element::Padding{});
}

ProviderEditorFacts provider_editor_facts(const ModelProvidersState& model_providers,
                                          const ProviderEditor& editor,
                                          std::chrono::steady_clock::time_point now) {
  ProviderEditorFacts facts;
  facts.now = now;
  const bool just_signed_in =
      editor.sign_in && std::holds_alternative<sign_in_state::Completed>(*editor.sign_in);
  const std::vector<providers::ProviderEntry>& entries = model_providers.providers.providers;
  // The stored secret of a provider being turned into Copilot is its own key, not a GitHub token.
  facts.signed_in = just_signed_in || (editor.editing_id && !turns_provider_into_copilot(editor, entries) &&
                                       provider_has_key(model_providers, *editor.editing_id));
  if (!editor.editing_id && std::ranges::any_of(entries, [](const providers::ProviderEntry& entry) {
        return entry.kind == ProviderKind::GitHubCopilot;
      }))
    facts.excluded_kinds.push_back(ProviderKind::GitHubCopilot);
  if (editor.editing_id) {
    facts.shown_id = *editor.editing_id;
  } else if (editor.kind != ProviderKind::GitHubCopilot && trim_text(editor.name).empty()) {
    facts.shown_id = "(auto)";
  } else {
    facts.shown_id = saved_provider_id(editor, entries);
  }
  return facts;
}

std::optional<runtime::AppElement> provider_editor_dialog_view(const ModelProvidersState& model_providers,
                                                               const runtime::LookState& look) {
  if (!model_providers.provider_editor) return std::nullopt;
  const ProviderEditorFacts facts = provider_editor_facts(model_providers, *model_providers.provider_editor,
                                                          std::chrono::steady_clock::now());
  return provider_editor_view(*model_providers.provider_editor, facts, look.theme);
}

runtime::TextMapper provider_field_message(ProviderFormField field) {
  return [field](std::string text) -> runtime::AppMessage {
    return ProviderFieldEdited{std::move(text), field};
  };
}

}  // namespace velbrin::model_providers
