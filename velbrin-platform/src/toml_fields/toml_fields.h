#pragma once

// Lenient readers for user-written TOML files: a wrong value becomes a problem (the dotted key
// path and a message) and the reader goes on with the default.

#include <toml++/toml.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::toml_fields {

struct FieldProblem {
  std::string path;
  std::string message;
  friend bool operator==(const FieldProblem&, const FieldProblem&) = default;
};

using Problems = std::vector<FieldProblem>;

// The document, or toml++'s error text with its line and column.
expected<toml::table, std::string> parse_toml_text(std::string_view text);

// The problem reported for text that is not TOML: "toml parse failed: <error>" with an empty path.
FieldProblem toml_parse_problem(const std::string& error);

// Each reader warns at `prefix` + `key`.
// Absent key: none; a string: its text; otherwise none and "expected string".
std::optional<std::string> read_text(const toml::table& table, std::string_view key, std::string_view prefix,
                                     Problems& problems);
// Absent key: empty; not an array: empty and "expected array"; non-string elements are dropped
// with "expected string" at "<path>[<index>]".
std::vector<std::string> read_list(const toml::table& table, std::string_view key, std::string_view prefix,
                                   Problems& problems);
// Absent key: none; a boolean: its value; otherwise none and "expected boolean".
std::optional<bool> read_bool(const toml::table& table, std::string_view key, std::string_view prefix,
                              Problems& problems);

// The table under `key`; none when absent or not a table.
const toml::table* sub_table(const toml::table& table, std::string_view key);

}  // namespace velbrin::toml_fields
