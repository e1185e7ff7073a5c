#pragma once

// Values and key paths as the layout-keeping TOML editor reads and writes them.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velbrin::toml_edit {

// Keys from a table down to one key ("font", "size").
using KeyPath = std::vector<std::string>;

struct TomlValue;
using TomlArray = std::vector<TomlValue>;

// A value the editor does not model (a date or time, an inline table): kept as written.
struct TomlOther {
  std::string text;
  friend bool operator==(const TomlOther&, const TomlOther&) = default;
};

struct TomlValue {
  std::variant<bool, std::int64_t, double, std::string, TomlArray, TomlOther> data;

  friend bool operator==(const TomlValue&, const TomlValue&) = default;
};

// The TOML text of a value in the editor's default form: strings in double quotes with escapes,
// floats with a fraction or exponent ("14.0", "1.5"), arrays as ["a", "b"].
std::string render_value(const TomlValue& value);

// A key as written: bare when it only holds A-Z a-z 0-9 _ -, otherwise a quoted string.
std::string render_key(std::string_view key);

// Whether `path` begins with `prefix` (equal paths included), or strictly extends it.
bool starts_with(const KeyPath& path, const KeyPath& prefix);
bool strictly_extends(const KeyPath& path, const KeyPath& prefix);

// Keys joined with dots, each rendered by `render_key`.
std::string render_key_path(const KeyPath& path);

}  // namespace velbrin::toml_edit
