#pragma once

// Edits inside the text of one inline table value ({ a = 1, b = "x" }), keeping its other
// entries as written.

#include <string>

#include "toml_edit/toml_document.h"
#include "toml_edit/toml_value.h"

namespace velbrin::toml_edit {

// What `path` names inside the inline table written as `text`.
TomlItemKind inline_kind(const std::string& text, const KeyPath& path);

// Sets `path` inside the inline table: replaces a value where it stands, or adds the key (dotted)
// after the last entry.
void inline_set(std::string& text, const KeyPath& path, const TomlValue& value);

// Removes `path` (a key or everything below it) with its separating comma.
bool inline_remove(std::string& text, const KeyPath& path);

}  // namespace velbrin::toml_edit
