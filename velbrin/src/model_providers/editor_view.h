#pragma once

// The provider editor dialog: kind, name, notes, web site, API mode, and then either the
// endpoint, masked API key and model list, or for GitHub Copilot the sign-in panel; the balance
// settings behind "Advanced"; Delete, Cancel and Save. Every action is one message.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "model_providers/editor_state.h"
#include "model_providers/provider_records.h"
#include "model_providers/state.h"
#include "runtime/input_mappers.h"
#include "runtime/look_state.h"
#include "runtime/view_element.h"

namespace velbrin::model_providers {

// What the caller works out for the dialog on each view pass.
struct ProviderEditorFacts {
  bool signed_in = false;                               // a token is stored for the edited provider
  std::vector<providers::ProviderKind> excluded_kinds;  // kinds not offered as buttons
  std::string shown_id;                                 // the ID line
  std::chrono::steady_clock::time_point now;            // for the sign-in countdown
};

runtime::AppElement provider_editor_view(const ProviderEditor& editor, const ProviderEditorFacts& facts,
                                         const theme::ThemeTokens& palette);

// The facts from the application: the provider's row says whether the edited provider is signed
// in (a sign-in just completed counts too; the secret store is never asked on a redraw), a second GitHub
// Copilot provider is not offered, and the ID line shows the id a save would store under ("(auto)" while the
// name is blank).
ProviderEditorFacts provider_editor_facts(const ModelProvidersState& model_providers,
                                          const ProviderEditor& editor,
                                          std::chrono::steady_clock::time_point now);

// The dialog while the editor is open; it records no window, so every window shows it.
std::optional<runtime::AppElement> provider_editor_dialog_view(const ModelProvidersState& model_providers,
                                                               const runtime::LookState& look);

// A field of the provider editor.
runtime::TextMapper provider_field_message(ProviderFormField field);

}  // namespace velbrin::model_providers
