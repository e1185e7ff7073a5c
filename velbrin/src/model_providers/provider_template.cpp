/*
 * Fills a `ProviderEditor` from one of two sources: fixed defaults for a provider kind, or an
 * entry already stored. The difference that matters later is `editing_id`: a template leaves it
 * alone, so a save adds a provider, while an editor made from an entry carries that entry's id, so
 * a save replaces it.
 */
#include "model_providers/provider_template.h"

#include <algorithm>

#include "providers/github_sign_in.h"

namespace velbrin::model_providers {
namespace {

using providers::ProviderKind;

// Selects the first model, so the list must not be empty; both callers pass two names.
ProviderEditor with_models(ProviderEditor editor, std::vector<std::string> models) {
  editor.models = std::move(models);
  editor.default_model_index = 0;
  return editor;
}

}  // namespace

ProviderEditor provider_template(ProviderKind kind) {
  ProviderEditor editor;
  // Custom is changed to Anthropic in the editor only. The switch still looks at `kind`, so Custom
  // reaches its own case and gets neither addresses nor models.
  editor.kind = kind == ProviderKind::Custom ? ProviderKind::Anthropic : kind;
  switch (kind) {
    case ProviderKind::Anthropic:
      editor.website = "https://www.anthropic.com";
      editor.base_url = "https://api.anthropic.com/v1";
      return with_models(std::move(editor), {"claude-sonnet-4-6", "claude-haiku-4-5"});
    case ProviderKind::OpenAiCompatible:
      editor.website = "https://openai.com";
      editor.base_url = "https://api.openai.com/v1";
      return with_models(std::move(editor), {"gpt-4o", "gpt-4o-mini"});
    case ProviderKind::Bedrock:
      editor.website = "https://aws.amazon.com/bedrock";
      // Only the web site is preset; the API address and the models stay as a new editor has them.
      return editor;
    case ProviderKind::Vertex:
      editor.website = "https://cloud.google.com/vertex-ai";
      return editor;
    case ProviderKind::GitHubCopilot: {
      const providers::GitHubHosts hosts;
      editor.website = hosts.web + "/features/copilot";
      editor.base_url = hosts.copilot_api;
      return editor;
    }
    case ProviderKind::Custom:
      break;
  }
  return editor;
}

ProviderEditor editor_for_entry(const providers::ProviderEntry& entry, std::string api_key) {
  ProviderEditor editor;
  editor.name = entry.name;
  editor.notes = entry.notes;
  editor.website = entry.website;
  editor.base_url = entry.base_url;
  editor.api_key = std::move(api_key);
  editor.models = entry.models;
  editor.balance_unit = entry.balance_unit;
  editor.balance_endpoint = entry.balance_endpoint;
  editor.kind = entry.kind;
  editor.editing_id = entry.id;
  // The login lives among the entry's extras under this key, the same one a save writes back or
  // erases.
  if (const auto login = entry.extra.find("github_login"); login != entry.extra.end())
    editor.github_login = login->second;
  if (!entry.default_model.empty()) {
    // Turns the stored name into a position: with models "a" and "b" and default "b" the index is
    // 1. A name missing from the list leaves the index unset.
    const auto found = std::ranges::find(entry.models, entry.default_model);
    if (found != entry.models.end())
      editor.default_model_index = static_cast<std::size_t>(found - entry.models.begin());
  }
  return editor;
}

}  // namespace velbrin::model_providers
