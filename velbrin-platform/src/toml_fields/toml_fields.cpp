/*
 * Parses TOML text and reads typed fields from the resulting table, turning failures into messages
 * instead of exceptions. The readers look a key up, treat its absence as normal and append a
 * problem when the type is wrong; they never clear the list, so one list can collect the problems
 * of many reads.
 */
#include "toml_fields/toml_fields.h"

#include <fmt/format.h>

#include "base/toml_nesting.h"
namespace velbrin::toml_fields {

namespace {

// No separator is added, so a prefix has to bring its own dot: "ui." and "font" give "ui.font".
std::string key_path(std::string_view prefix, std::string_view key) {
  return fmt::format("{}{}", prefix, key);
}

}  // namespace

expected<toml::table, std::string> parse_toml_text(std::string_view text) {
  // Nesting is checked before toml++ sees the text, and a failure there is returned without
  // parsing.
  if (auto nesting = check_toml_nesting(text); !nesting) return fail(nesting.error());
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    return fail(fmt::format("{} at line {} column {}", error.description(), where.line, where.column));
  }
}

FieldProblem toml_parse_problem(const std::string& error) {
  return {"", fmt::format("toml parse failed: {}", error)};
}

std::optional<std::string> read_text(const toml::table& table, std::string_view key, std::string_view prefix,
                                     Problems& problems) {
  const toml::node* node = table.get(key);
  if (!node) return std::nullopt;
  if (const auto* text = node->as_string()) return text->get();
  problems.push_back({key_path(prefix, key), "expected string"});
  return std::nullopt;
}

std::vector<std::string> read_list(const toml::table& table, std::string_view key, std::string_view prefix,
                                   Problems& problems) {
  std::vector<std::string> list;
  const toml::node* node = table.get(key);
  if (!node) return list;
  const toml::array* array = node->as_array();
  if (!array) {
    problems.push_back({key_path(prefix, key), "expected array"});
    return list;
  }
  for (std::size_t i = 0; i < array->size(); ++i) {
    if (const auto* text = array->get(i)->as_string()) {
      list.push_back(text->get());
    } else {
      // The index is the place in the file's array, not in the result: ["a", 3, "b"] yields `a`
      // and `b` with a problem at [1].
      problems.push_back({fmt::format("{}{}[{}]", prefix, key, i), "expected string"});
    }
  }
  return list;
}

std::optional<bool> read_bool(const toml::table& table, std::string_view key, std::string_view prefix,
                              Problems& problems) {
  const toml::node* node = table.get(key);
  if (!node) return std::nullopt;
  if (const auto* value = node->as_boolean()) return value->get();
  problems.push_back({key_path(prefix, key), "expected boolean"});
  return std::nullopt;
}

// Points into `table`, so it must not outlive it. A value of another type is not reported, unlike
// in the readers above.
const toml::table* sub_table(const toml::table& table, std::string_view key) {
  const toml::node* node = table.get(key);
  return node ? node->as_table() : nullptr;
}

}  // namespace velbrin::toml_fields
