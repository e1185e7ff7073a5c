/*
 * Reads and edits an inline table as plain text: scan_inline_table supplies byte positions and
 * only the ranges concerned are spliced. A path is compared with each entry's dotted key; where
 * that key is a shorter prefix of the path and the value is itself an inline table, the functions
 * recurse into the value with the rest of the path. Positions hold only until the next splice, so
 * the text is scanned again after an erase.
 */
#include "toml_edit/toml_inline.h"

#include "toml_edit/toml_scan.h"

namespace velbrin::toml_edit {
namespace {

// `from` must not exceed the path's size. Callers pass the length of a key that the path strictly
// extends, so the result holds at least one key.
KeyPath rest_of(const KeyPath& path, std::size_t from) { return KeyPath(path.begin() + from, path.end()); }

bool value_is_inline_table(const std::string& text, const scan::InlineEntry& entry) {
  return entry.value_begin < text.size() && text[entry.value_begin] == '{';
}

// Takes one separating comma along with the entry. In "{ a = 1, b = 2 }", removing `a` erases
// bytes 2 to 9, up to the next key, and leaves "{ b = 2 }"; removing `b` erases bytes 7 to 14,
// from the end of the previous value, and leaves "{ a = 1 }". A sole entry leaves "{}".
void erase_entry(std::string& text, const scan::InlineTable& table, std::size_t j) {
  const auto& entries = table.entries;
  if (entries.size() == 1) {
    text.erase(table.open + 1, table.close - table.open - 1);
  } else if (j + 1 < entries.size()) {
    text.erase(entries[j].key_begin, entries[j + 1].key_begin - entries[j].key_begin);
  } else {
    text.erase(entries[j - 1].value_end, entries[j].value_end - entries[j - 1].value_end);
  }
}

// Applies `edit` to the nested inline table of entry `j`.
template <class Edit>
auto edit_nested(std::string& text, const scan::InlineEntry& entry, Edit edit) {
  // The copy starts at the nested "{", so `edit` can scan it from position 0. Writing it back may
  // change the length, which makes the caller's later positions stale.
  std::string nested = text.substr(entry.value_begin, entry.value_end - entry.value_begin);
  auto result = edit(nested);
  text.replace(entry.value_begin, entry.value_end - entry.value_begin, nested);
  return result;
}

// Removes every entry at or below `path`; returns whether one went.
bool erase_below(std::string& text, const KeyPath& path, bool include_equal) {
  bool removed = false;
  while (true) {
    // Each erase shifts the entries behind it, so the search starts over with a fresh scan until a
    // pass finds nothing to erase.
    auto table = scan::scan_inline_table(text, 0);
    if (!table) return removed;
    bool again = false;
    for (std::size_t j = 0; j < table->entries.size(); ++j) {
      const auto& key = table->entries[j].key;
      if (strictly_extends(key, path) || (include_equal && key == path)) {
        erase_entry(text, *table, j);
        removed = again = true;
        break;
      }
    }
    if (!again) return removed;
  }
}

}  // namespace

TomlItemKind inline_kind(const std::string& text, const KeyPath& path) {
  auto table = scan::scan_inline_table(text, 0);
  if (!table) return TomlItemKind::missing;
  for (const auto& entry : table->entries) {
    bool nested = value_is_inline_table(text, entry);
    if (entry.key == path) return nested ? TomlItemKind::inline_table : TomlItemKind::value;
    // A dotted entry such as a.b = 1 implies a table at `a`, though no value is written for `a`
    // itself.
    if (strictly_extends(entry.key, path)) return TomlItemKind::table;
    if (strictly_extends(path, entry.key)) {
      if (!nested) return TomlItemKind::missing;
      std::string inner = text.substr(entry.value_begin, entry.value_end - entry.value_begin);
      return inline_kind(inner, rest_of(path, entry.key.size()));
    }
  }
  return TomlItemKind::missing;
}

void inline_set(std::string& text, const KeyPath& path, const TomlValue& value) {
  // Every key strictly extends an empty path, so without this check erase_below would clear the
  // whole table.
  if (path.empty()) return;
  auto table = scan::scan_inline_table(text, 0);
  if (!table) return;
  for (std::size_t j = 0; j < table->entries.size(); ++j) {
    const auto& entry = table->entries[j];
    if (entry.key == path) {
      text.replace(entry.value_begin, entry.value_end - entry.value_begin, render_value(value));
      return;
    }
    if (strictly_extends(path, entry.key)) {
      if (value_is_inline_table(text, entry)) {
        // The dummy result is there because edit_nested stores what the callback returns, which
        // cannot be void.
        edit_nested(text, entry, [&](std::string& nested) {
          inline_set(nested, rest_of(path, entry.key.size()), value);
          return 0;
        });
        return;
      }
      // A plain value in the way becomes the table that holds the key.
      erase_entry(text, *table, j);
      break;
    }
  }
  // Setting `a` drops dotted entries such as a.b, which cannot stand beside a value for `a`.
  erase_below(text, path, false);
  table = scan::scan_inline_table(text, 0);
  if (!table) return;
  std::string entry = render_key_path(path) + " = " + render_value(value);
  if (table->entries.empty()) {
    text.replace(table->open + 1, table->close - table->open - 1, " " + entry + " ");
  } else {
    // Inserting right after the last value keeps a trailing comma or closing blank behind the new
    // entry.
    text.insert(table->entries.back().value_end, ", " + entry);
  }
}

bool inline_remove(std::string& text, const KeyPath& path) {
  if (path.empty()) return false;
  auto table = scan::scan_inline_table(text, 0);
  if (!table) return false;
  for (const auto& entry : table->entries) {
    if (strictly_extends(path, entry.key) && value_is_inline_table(text, entry)) {
      // Only the nested text shrinks: removing a.b from { a = { b = 1 } } leaves { a = {} }.
      return edit_nested(text, entry, [&](std::string& nested) {
        return inline_remove(nested, rest_of(path, entry.key.size()));
      });
    }
  }
  return erase_below(text, path, true);
}

}  // namespace velbrin::toml_edit
