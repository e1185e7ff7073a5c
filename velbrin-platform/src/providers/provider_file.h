#pragma once

// providers.toml: the user's model providers, one [[provider]] table each. Reading never fails:
// each problem is reported with its key path and the reader goes on. Secrets are never in this
// file; they live in the secret store under "provider:" and the provider's id.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toml_fields/toml_fields.h"

namespace velbrin::providers {

using ProviderProblem = toml_fields::FieldProblem;

enum class ProviderKind { Anthropic, OpenAiCompatible, Bedrock, Vertex, GitHubCopilot, Custom };

// "anthropic", "openai-compatible", "bedrock", "vertex", "github_copilot", "custom".
std::string_view provider_kind_text(ProviderKind kind);
// "Anthropic", "OpenAI", "Bedrock", "Vertex", "GitHub Copilot", "Custom".
std::string_view provider_kind_label(ProviderKind kind);
// Any text other than the six (compared exactly) is Custom.
ProviderKind provider_kind_from_text(std::string_view text);

// Texts stand as written; the empty text means not set.
struct ProviderEntry {
  std::string id;
  std::string name;
  std::string notes;
  std::string website;
  ProviderKind kind = ProviderKind::Anthropic;
  std::string base_url;
  std::vector<std::string> models;
  std::string default_model;
  std::string balance_unit;
  std::string balance_endpoint;
  std::map<std::string, std::string> extra;  // every other string key of the table
  friend bool operator==(const ProviderEntry&, const ProviderEntry&) = default;
};

struct ProviderFile {
  std::vector<ProviderEntry> providers;  // file order
  std::vector<ProviderProblem> problems;
  friend bool operator==(const ProviderFile&, const ProviderFile&) = default;
};

// A provider without a non-empty id is kept, with "provider requires a non-empty id".
ProviderFile parse_providers_toml(std::string_view text);

// Replaces both lists with what the text gives, even when it gives nothing.
void reload_providers(ProviderFile& loaded, std::string_view text);

// Why the text gave nothing at all (it is not TOML that can be read), with its line.
std::optional<std::string> whole_file_problem(const ProviderFile& file);

// The whole file for the entries; reading it back gives the same entries.
std::string render_providers_toml(const std::vector<ProviderEntry>& providers);

// The first entry whose id equals `id` byte for byte.
std::optional<std::size_t> find_provider_index(const std::vector<ProviderEntry>& providers,
                                               std::string_view id);

// A TOML basic string that reads back as the same text.
std::string toml_quote(std::string_view text);

}  // namespace velbrin::providers
