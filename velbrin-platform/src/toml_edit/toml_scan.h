#pragma once

// Byte-level scanning of TOML text that toml++ has already accepted: where keys and values
// begin and end, so that the editor can replace one value and leave every other byte alone.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "toml_edit/toml_value.h"

namespace velbrin::toml_edit::scan {

// Past spaces and tabs.
std::size_t skip_blanks(std::string_view text, std::size_t pos);

// Past spaces, tabs, line breaks and comments (inside arrays and inline tables).
std::size_t skip_blanks_and_comments(std::string_view text, std::size_t pos);

// A dotted key starting at `pos`; returns the position after it (before any blanks that follow).
std::optional<std::size_t> scan_key(std::string_view text, std::size_t pos, KeyPath& key);

// A value starting at `pos`; returns the position just after it.
std::optional<std::size_t> scan_value(std::string_view text, std::size_t pos);

struct InlineEntry {
  KeyPath key;
  std::size_t key_begin = 0;
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
};

// The entries of an inline table whose "{" is at `pos`; positions are into `text`.
struct InlineTable {
  std::size_t open = 0;
  std::size_t close = 0;  // position of "}"
  std::vector<InlineEntry> entries;
};

std::optional<InlineTable> scan_inline_table(std::string_view text, std::size_t pos);

}  // namespace velbrin::toml_edit::scan
