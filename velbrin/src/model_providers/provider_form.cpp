#include "model_providers/provider_form.h"

#include <algorithm>

#include "model_providers/provider_secrets.h"
#include "model_providers/provider_template.h"
#include "model_providers/provider_text.h"

namespace velbrin::model_providers {

void open_new_provider(ModelProvidersState& model_providers) {
  model_providers.provider_editor = ProviderEditor{};
}

void edit_provider(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                   std::string_view id) {
  const std::vector<providers::ProviderEntry>& entries = model_providers.providers.providers;
  const std::optional<std::size_t> index = providers::find_provider_index(entries, id);
  if (!index) return;
  model_providers.provider_editor = editor_for_entry(entries[*index], stored_provider_secret(secrets, id));
}

void choose_provider_kind(ModelProvidersState& model_providers, providers::ProviderKind kind) {
  ProviderEditor chosen = provider_template(kind);
  if (model_providers.provider_editor) {
    ProviderEditor& open = *model_providers.provider_editor;
    chosen.editing_id = std::move(open.editing_id);
    chosen.name = std::move(open.name);
    chosen.notes = std::move(open.notes);
    chosen.api_key = std::move(open.api_key);
  }
  model_providers.provider_editor = std::move(chosen);
}

void set_provider_field(ModelProvidersState& model_providers, ProviderFormField field, std::string text) {
  if (!model_providers.provider_editor) return;
  ProviderEditor& editor = *model_providers.provider_editor;
  using Field = ProviderFormField;
  switch (field) {
    case Field::Name:
      editor.name = std::move(text);
      return;
    case Field::Notes:
      editor.notes = std::move(text);
      return;
    case Field::Website:
      editor.website = std::move(text);
      return;
    case Field::BaseUrl:
      editor.base_url = std::move(text);
      return;
    case Field::ApiKey:
      editor.api_key = std::move(text);
      return;
    case Field::NewModel:
      editor.new_model = std::move(text);
      return;
    case Field::BalanceUnit:
      editor.balance_unit = std::move(text);
      return;
    case Field::BalanceUrl:
      editor.balance_endpoint = std::move(text);
      return;
  }
}

void add_provider_model(ModelProvidersState& model_providers) {
  if (!model_providers.provider_editor) return;
  ProviderEditor& editor = *model_providers.provider_editor;
  const std::string model(trim_text(editor.new_model));
  editor.new_model.clear();
  if (model.empty() || std::ranges::find(editor.models, model) != editor.models.end()) return;
  editor.models.push_back(model);
}

void remove_provider_model(ModelProvidersState& model_providers, std::uint64_t index) {
  if (!model_providers.provider_editor || index >= model_providers.provider_editor->models.size()) return;
  ProviderEditor& editor = *model_providers.provider_editor;
  editor.models.erase(editor.models.begin() + static_cast<std::ptrdiff_t>(index));
  if (!editor.default_model_index) return;
  if (*editor.default_model_index == index) {
    editor.default_model_index.reset();
  } else if (*editor.default_model_index > index) {
    --*editor.default_model_index;
  }
}

void choose_default_model(ModelProvidersState& model_providers, std::uint64_t index) {
  if (!model_providers.provider_editor || index >= model_providers.provider_editor->models.size()) return;
  model_providers.provider_editor->default_model_index = static_cast<std::size_t>(index);
}

void toggle_provider_advanced(ModelProvidersState& model_providers) {
  if (model_providers.provider_editor)
    model_providers.provider_editor->show_advanced = !model_providers.provider_editor->show_advanced;
}

void close_provider_editor(ModelProvidersState& model_providers) { model_providers.provider_editor.reset(); }

}  // namespace velbrin::model_providers
