#pragma once

// providers.toml: the model providers ([[provider]] tables with id, name and default_model).
// Reading never fails: each problem is reported with its key path and the reader goes on.

#include <string>
#include <string_view>
#include <vector>

#include "toml_fields/toml_fields.h"

namespace velbrin::providers {

using ProviderProblem = toml_fields::FieldProblem;

struct ProviderEntry {
  std::string id;
  std::string name;
  std::string default_model;
  friend bool operator==(const ProviderEntry&, const ProviderEntry&) = default;
};

struct ProviderFile {
  std::vector<ProviderEntry> providers;  // file order
  std::vector<ProviderProblem> problems;
  friend bool operator==(const ProviderFile&, const ProviderFile&) = default;
};

// A provider without a non-empty id is left out ("provider requires a non-empty id").
ProviderFile parse_providers_toml(std::string_view text);

// Replaces both lists with what the text gives, even when it gives nothing.
void reload_providers(ProviderFile& loaded, std::string_view text);

}  // namespace velbrin::providers
