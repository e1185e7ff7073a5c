/*
 * Turns the open provider editor into an entry of the list in memory, then carries that change to
 * the secret store, providers.toml and the settings rows. A save first runs checks that change
 * nothing but the editor's error, then updates the list, stores the key, writes the file, rebuilds
 * the rows and closes the editor. A deletion takes the same path without the checks. The list is
 * changed before the file, so a failed write leaves the change in memory.
 */
#include "model_providers/provider_store.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "app_boot/provider_rows.h"
#include "base/log.h"
#include "launch_profiles/launch_profile.h"
#include "model_providers/messages.h"
#include "model_providers/provider_secrets.h"
#include "model_providers/provider_text.h"
#include "os/atomic_write.h"
#include "os/private_folder.h"
#include "providers/provider_file.h"
#include "stores/store_file.h"

namespace velbrin::model_providers {
namespace {

using providers::ProviderEntry;

std::filesystem::path providers_file(const std::filesystem::path& config_dir) {
  return config_dir / "providers.toml";
}

// The whole file, replaced so that a reader never sees half of it.
expected<void, std::string> write_providers(const std::filesystem::path& config_dir,
                                            const std::vector<ProviderEntry>& providers) {
  // A file that cannot be read holds the user's own text: writing ours over it would lose it.
  const auto on_disk = stores::read_text_file(providers_file(config_dir));
  // Two layers again: a failed read stops the write, while a successful read without text skips
  // the parse below and goes straight to writing.
  if (!on_disk)
    return fail("providers.toml cannot be read (" + on_disk.error().message + "); it was left as it is");
  if (*on_disk) {
    if (const std::optional<std::string> problem =
            providers::whole_file_problem(providers::parse_providers_toml(**on_disk)))
      return fail("providers.toml cannot be read (" + *problem + "); it was left as it is");
  }
  auto written = os::write_file_atomically(providers_file(config_dir),
                                           providers::render_providers_toml(providers), os::kPrivateFileMode);
  if (!written) return fail(std::move(written.error().message));
  return {};
}

std::string trimmed(std::string_view text) { return std::string(trim_text(text)); }

// Builds a complete new entry rather than altering the old one. What the editor has no field for
// survives only through `extra`, taken from `current`; null means the entry is new.
ProviderEntry entry_of(const ProviderEditor& editor, std::string id, const ProviderEntry* current) {
  ProviderEntry entry;
  entry.id = std::move(id);
  entry.name = trimmed(editor.name);
  entry.notes = trimmed(editor.notes);
  entry.website = trimmed(editor.website);
  entry.kind = editor.kind;
  entry.base_url = trimmed(editor.base_url);
  entry.models = editor.models;
  // An index past the end leaves the default model empty: with two models, index 2 fails the test
  // 2 < 2.
  if (editor.default_model_index && *editor.default_model_index < editor.models.size())
    entry.default_model = editor.models[*editor.default_model_index];
  entry.balance_unit = trimmed(editor.balance_unit);
  entry.balance_endpoint = trimmed(editor.balance_endpoint);
  // The old extras go in first so that the editor's login has the last word. Copied afterwards,
  // they would bring back a login the editor has changed or dropped.
  if (current) entry.extra = current->extra;
  if (editor.github_login && !editor.github_login->empty()) {
    entry.extra["github_login"] = *editor.github_login;
  } else {
    entry.extra.erase("github_login");
  }
  return entry;
}

// Null when the id is not listed. The pointer leads into the vector and is good only until the
// list next changes.
const ProviderEntry* entry_with_id(const std::vector<ProviderEntry>& providers, std::string_view id) {
  const std::optional<std::size_t> index = providers::find_provider_index(providers, id);
  return index ? &providers[*index] : nullptr;
}

}  // namespace

std::string new_provider_id(std::string_view name, const std::vector<ProviderEntry>& providers) {
  std::set<std::string, std::less<>> taken{std::string(kCopilotProviderId)};
  for (const ProviderEntry& entry : providers) taken.insert(entry.id);
  std::string base = launch_profiles::slugify_id(trim_text(name));
  if (base.empty()) base = "provider";
  std::string id = base;
  // With "acme" and "acme-2" taken, base "acme" tries "acme", then "acme-2", and settles on
  // "acme-3". The loop ends because `taken` is finite and each suffix gives a different id.
  for (unsigned suffix = 2; taken.contains(id); ++suffix) id = base + "-" + std::to_string(suffix);
  return id;
}

std::string saved_provider_id(const ProviderEditor& editor, const std::vector<ProviderEntry>& providers) {
  if (editor.kind == providers::ProviderKind::GitHubCopilot) return std::string(kCopilotProviderId);
  // An edited provider keeps its id even when its name changes, so its secret, filed under that
  // id, is still found.
  if (editor.editing_id) return *editor.editing_id;
  return new_provider_id(editor.name, providers);
}

bool turns_provider_into_copilot(const ProviderEditor& editor, const std::vector<ProviderEntry>& providers) {
  if (editor.kind != providers::ProviderKind::GitHubCopilot || !editor.editing_id) return false;
  // An `editing_id` that is no longer in the list counts as no conversion, since there is no
  // stored kind to compare with.
  const ProviderEntry* edited = entry_with_id(providers, *editor.editing_id);
  return edited && edited->kind != providers::ProviderKind::GitHubCopilot;
}

void rebuild_provider_rows(ModelProvidersState& model_providers, const runtime::SecretsState& secrets) {
  if (secrets.secret_store) {
    // Replaces the whole vector, so a row pointer obtained earlier is invalid after this call.
    model_providers.provider_rows = app_boot::provider_rows(model_providers.providers, *secrets.secret_store);
    return;
  }
  // Without a store nobody can be asked about keys: each row gets its entry and leaves its other
  // members at their defaults.
  model_providers.provider_rows.clear();
  for (const ProviderEntry& entry : model_providers.providers.providers)
    model_providers.provider_rows.push_back({.entry = entry});
}

runtime::Task save_provider(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                            const std::optional<std::filesystem::path>& config_dir) {
  if (!model_providers.provider_editor) return {};
  ProviderEditor& editor = *model_providers.provider_editor;
  std::vector<ProviderEntry>& providers = model_providers.providers.providers;
  // From here to the computing of the id, each failed check returns before the list, the store or
  // the file is touched.
  if (trim_text(editor.name).empty()) {
    editor.error = "Name is required";
    return {};
  }
  // This comes before the check on the id, which would otherwise catch most conversions too and
  // answer with advice to change the id in providers.toml.
  if (turns_provider_into_copilot(editor, providers)) {
    editor.error = std::string(kNoCopilotConversion);
    return {};
  }
  const bool copilot = editor.kind == providers::ProviderKind::GitHubCopilot;
  // A hand-written Copilot entry under another id: the save's id would find no entry to replace.
  if (copilot && editor.editing_id && *editor.editing_id != kCopilotProviderId) {
    editor.error = R"(A GitHub Copilot provider needs the id "github-copilot"; change it in providers.toml.)";
    return {};
  }
  // Only an added provider can be a duplicate; editing the existing Copilot entry passes and
  // replaces it.
  if (copilot && !editor.editing_id && entry_with_id(providers, kCopilotProviderId)) {
    editor.error = "A GitHub Copilot provider already exists.";
    return {};
  }
  const std::string id = saved_provider_id(editor, providers);
  if (!editor.editing_id) {
    providers.push_back(entry_of(editor, id, nullptr));
    // From now on the editor edits the entry it added, so a save repeated after a failed write
    // replaces it instead of adding a second one.
    editor.editing_id = id;
  } else if (const std::optional<std::size_t> index = providers::find_provider_index(providers, id)) {
    // `entry_of` returns a finished value before the assignment starts, so it may read the extras
    // of the very entry being replaced.
    providers[*index] = entry_of(editor, id, &providers[*index]);
  }

  // An empty key field leaves the store alone, because setting an empty secret would delete the
  // entry. A store that fails is logged and the save carries on.
  if (!editor.api_key.empty()) {
    if (auto stored = store_provider_secret(model_providers, secrets, id, editor.api_key); !stored)
      log::info(log::kApp, "failed to save API key: {}", secrets::display_text(stored.error()));
  }
  if (config_dir) {
    // A failure here is only logged; whether the save succeeds is decided by the write that
    // follows.
    if (auto created = os::create_private_folders(*config_dir); !created)
      log::info(log::kApp, "failed to create config dir: {}", created.error().message);
    if (auto written = write_providers(*config_dir, providers); !written) {
      log::info(log::kApp, "failed to write providers.toml: {}", written.error());
      editor.error = "Write failed: " + written.error();
      // Returning here skips the reset below, which keeps the editor and its error on screen for
      // another try.
      return {};
    }
    log::info(log::kApp, "saved providers.toml to {}", providers_file(*config_dir).string());
  }
  // Read before the reset, which destroys the editor and leaves the reference `editor` dangling.
  // The task likewise uses `id`, a local copy.
  const bool key_given = !editor.api_key.empty();
  rebuild_provider_rows(model_providers, secrets);
  model_providers.provider_editor.reset();
  return key_given ? runtime::task_done(RequestProviderBalance{id}) : runtime::Task{};
}

runtime::Task delete_provider(ModelProvidersState& model_providers, const runtime::SecretsState& secrets,
                              std::string_view id, const std::optional<std::filesystem::path>& config_dir) {
  // `id` is only a view and is used again after this erase, so its text must not belong to an
  // entry of this list.
  std::erase_if(model_providers.providers.providers,
                [&](const ProviderEntry& entry) { return entry.id == id; });
  if (auto forgotten = forget_provider_secret(model_providers, secrets, id); !forgotten)
    log::info(log::kApp, "failed to delete keyring entry: {}", secrets::display_text(forgotten.error()));
  if (config_dir) {
    // Unlike in a save, a failed write is only logged: the rows are rebuilt and the editor closes
    // all the same.
    if (auto written = write_providers(*config_dir, model_providers.providers.providers); !written)
      log::info(log::kApp, "failed to write providers.toml: {}", written.error());
  }
  rebuild_provider_rows(model_providers, secrets);
  model_providers.provider_editor.reset();
  return {};
}

}  // namespace velbrin::model_providers
