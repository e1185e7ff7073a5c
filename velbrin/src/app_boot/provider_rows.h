#pragma once

// The provider settings rows: each provider with whether the secret store holds its key.

#include <string>
#include <string_view>
#include <vector>

#include "app_boot/boot_records.h"
#include "providers/provider_file.h"
#include "secrets/secret_store.h"

namespace velbrin::app_boot {

// The user name a provider's key is stored under: "provider:" and the provider id.
std::string provider_secret_user(std::string_view id);

// One row per provider in file order; a key counts only when the store gives a non-empty text
// (a missing entry or a store failure counts as no key).
std::vector<ProviderRow> provider_rows(const providers::ProviderFile& file, secrets::SecretStore& store);

}  // namespace velbrin::app_boot
