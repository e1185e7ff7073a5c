#include "providers/provider_file.h"

#include <fmt/format.h>

#include <array>

namespace velbrin::providers {
namespace tf = toml_fields;
namespace {

constexpr std::string_view kPrefix = "provider.";

struct KindNames {
  ProviderKind kind;
  std::string_view text;
  std::string_view label;
};

constexpr std::array<KindNames, 6> kKinds = {{
    {ProviderKind::Anthropic, "anthropic", "Anthropic"},
    {ProviderKind::OpenAiCompatible, "openai-compatible", "OpenAI"},
    {ProviderKind::Bedrock, "bedrock", "Bedrock"},
    {ProviderKind::Vertex, "vertex", "Vertex"},
    {ProviderKind::GitHubCopilot, "github_copilot", "GitHub Copilot"},
    {ProviderKind::Custom, "custom", "Custom"},
}};

constexpr std::array<std::string_view, 10> kKnownKeys = {
    "id",       "name",   "notes",         "website",      "kind",
    "base_url", "models", "default_model", "balance_unit", "balance_endpoint"};

bool is_known_key(std::string_view key) {
  for (std::string_view known : kKnownKeys) {
    if (known == key) return true;
  }
  return false;
}

bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::string text_or_empty(const toml::table& table, std::string_view key, tf::Problems& problems) {
  return tf::read_text(table, key, kPrefix, problems).value_or("");
}

ProviderEntry read_entry(const toml::table& table, tf::Problems& problems) {
  ProviderEntry entry;
  entry.id = text_or_empty(table, "id", problems);
  if (entry.id.empty()) problems.push_back({"provider.id", "provider requires a non-empty id"});
  entry.name = text_or_empty(table, "name", problems);
  entry.notes = text_or_empty(table, "notes", problems);
  entry.website = text_or_empty(table, "website", problems);
  if (const std::optional<std::string> kind = tf::read_text(table, "kind", kPrefix, problems)) {
    entry.kind = provider_kind_from_text(*kind);
  }
  entry.base_url = text_or_empty(table, "base_url", problems);
  entry.models = tf::read_list(table, "models", kPrefix, problems);
  entry.default_model = text_or_empty(table, "default_model", problems);
  entry.balance_unit = text_or_empty(table, "balance_unit", problems);
  entry.balance_endpoint = text_or_empty(table, "balance_endpoint", problems);
  for (const auto& [key, value] : table) {
    if (is_known_key(key.str())) continue;
    if (const auto* text = value.as_string())
      entry.extra.insert_or_assign(std::string(key.str()), text->get());
  }
  return entry;
}

void append_line(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append(" = ").append(toml_quote(value)).append("\n");
}

void append_if_set(std::string& out, std::string_view key, std::string_view value) {
  if (!value.empty()) append_line(out, key, value);
}

}  // namespace

std::string_view provider_kind_text(ProviderKind kind) { return kKinds[static_cast<std::size_t>(kind)].text; }
std::string_view provider_kind_label(ProviderKind kind) {
  return kKinds[static_cast<std::size_t>(kind)].label;
}

ProviderKind provider_kind_from_text(std::string_view text) {
  for (const KindNames& names : kKinds) {
    if (names.text == text) return names.kind;
  }
  return ProviderKind::Custom;
}

ProviderFile parse_providers_toml(std::string_view text) {
  ProviderFile file;
  auto root = tf::parse_toml_text(text);
  if (!root) {
    file.problems.push_back(tf::toml_parse_problem(root.error()));
    return file;
  }
  const toml::node* list = root->get("provider");
  const toml::array* array = list ? list->as_array() : nullptr;
  if (!array) return file;
  for (const toml::node& element : *array) {
    if (const toml::table* table = element.as_table())
      file.providers.push_back(read_entry(*table, file.problems));
  }
  return file;
}

void reload_providers(ProviderFile& loaded, std::string_view text) { loaded = parse_providers_toml(text); }

std::optional<std::string> whole_file_problem(const ProviderFile& file) {
  for (const ProviderProblem& problem : file.problems) {
    if (problem.path.empty()) return problem.message;
  }
  return std::nullopt;
}

std::string render_providers_toml(const std::vector<ProviderEntry>& providers) {
  std::string out;
  for (const ProviderEntry& entry : providers) {
    if (!out.empty()) out.append("\n");
    out.append("[[provider]]\n");
    append_line(out, "id", entry.id);
    append_line(out, "name", entry.name);
    append_if_set(out, "notes", entry.notes);
    append_if_set(out, "website", entry.website);
    append_line(out, "kind", provider_kind_text(entry.kind));
    append_if_set(out, "base_url", entry.base_url);
    if (!entry.models.empty()) {
      out.append("models = [");
      for (std::size_t i = 0; i < entry.models.size(); ++i) {
        if (i > 0) out.append(", ");
        out.append(toml_quote(entry.models[i]));
      }
      out.append("]\n");
    }
    append_if_set(out, "default_model", entry.default_model);
    append_if_set(out, "balance_unit", entry.balance_unit);
    append_if_set(out, "balance_endpoint", entry.balance_endpoint);
    for (const auto& [key, value] : entry.extra) {
      append_line(out, is_bare_key(key) ? key : toml_quote(key), value);
    }
  }
  return out;
}

std::optional<std::size_t> find_provider_index(const std::vector<ProviderEntry>& providers,
                                               std::string_view id) {
  for (std::size_t i = 0; i < providers.size(); ++i) {
    if (providers[i].id == id) return i;
  }
  return std::nullopt;
}

std::string toml_quote(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        quoted.append("\\\\");
        break;
      case '"':
        quoted.append("\\\"");
        break;
      case '\t':
        quoted.append("\\t");
        break;
      case '\n':
        quoted.append("\\n");
        break;
      case '\r':
        quoted.append("\\r");
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          quoted.append(fmt::format("\\u{:04X}", byte));
        } else {
          quoted.push_back(c);
        }
    }
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace velbrin::providers
