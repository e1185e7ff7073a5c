#include "providers/provider_file.h"

#include <fmt/format.h>

namespace velbrin::providers {
namespace tf = toml_fields;

ProviderFile parse_providers_toml(std::string_view text) {
  ProviderFile file;
  auto root = tf::parse_toml_text(text);
  if (!root) {
    file.problems.push_back(tf::toml_parse_problem(root.error()));
    return file;
  }
  const toml::node* list = root->get("provider");
  if (!list) return file;
  const toml::array* array = list->as_array();
  if (!array) {
    file.problems.push_back({"provider", "expected array"});
    return file;
  }
  constexpr std::string_view prefix = "provider.";
  for (std::size_t i = 0; i < array->size(); ++i) {
    const toml::table* table = array->get(i)->as_table();
    if (!table) {
      file.problems.push_back({fmt::format("provider[{}]", i), "expected table"});
      continue;
    }
    ProviderEntry entry;
    entry.id = tf::read_text(*table, "id", prefix, file.problems).value_or("");
    entry.name = tf::read_text(*table, "name", prefix, file.problems).value_or("");
    entry.default_model = tf::read_text(*table, "default_model", prefix, file.problems).value_or("");
    if (entry.id.empty()) {
      file.problems.push_back({"provider.id", "provider requires a non-empty id"});
      continue;
    }
    file.providers.push_back(std::move(entry));
  }
  return file;
}

void reload_providers(ProviderFile& loaded, std::string_view text) { loaded = parse_providers_toml(text); }

}  // namespace velbrin::providers
