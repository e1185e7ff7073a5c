/*
 * Pairs each provider of the file with whether the secret store gives a key for it; the row
 * carries that answer and not the key text.
 */
#include "app_boot/provider_rows.h"

#include "agent_launch/preset_launch.h"

namespace velbrin::app_boot {

std::string provider_secret_user(std::string_view id) { return agent_launch::provider_secret_name(id); }

std::vector<ProviderRow> provider_rows(const providers::ProviderFile& file, secrets::SecretStore& store) {
  std::vector<ProviderRow> rows;
  rows.reserve(file.providers.size());
  for (const providers::ProviderEntry& entry : file.providers) {
    const auto secret = store.get(provider_secret_user(entry.id));
    // The store call must succeed and the entry must exist before its text is looked at.
    const bool has_key = secret && *secret && !(*secret)->empty();
    rows.push_back(ProviderRow{.entry = entry, .has_key = has_key});
  }
  return rows;
}

}  // namespace velbrin::app_boot
