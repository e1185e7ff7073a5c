#pragma once

// A TOML document that people edit by hand and the program edits key by key. Rendering gives
// back every byte that no edit touched: comments, blank lines, spacing, quoting, key and table
// order. An edit replaces only the touched value's text; a new key is added after its table's
// keys (as a dotted key where the file writes that table with dotted keys), a new table after
// the document's tables, with the file's line breaks and indentation.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "toml_edit/toml_value.h"

namespace velbrin::toml_edit {

enum class TomlItemKind {
  missing,
  value,         // any value but an inline table (arrays included)
  inline_table,  // name = { ... }
  table,         // a [header] table, or one made of dotted keys or implied by a deeper header
  array_of_tables,
};

// One table of an array of tables reached from the top level: the array's key path and the
// table's index in file order.
struct TableRef {
  KeyPath array;
  std::size_t index = 0;
  friend bool operator==(const TableRef&, const TableRef&) = default;
};

class TomlDocument {
 public:
  // An empty document.
  TomlDocument();

  // Fails with a readable message ("line 3, column 7: ...") when the text is not valid TOML.
  static expected<TomlDocument, std::string> parse(std::string_view text);

  std::string render() const;

  // Key paths below start at the top level; a path may pass through tables, dotted keys and
  // inline tables.
  TomlItemKind kind(const KeyPath& path) const;
  std::optional<TomlValue> get(const KeyPath& path) const;
  // Replaces the value where the key stands, or adds the key (and any missing tables). A plain
  // value or an array of tables in the way of the path is replaced by a table; keys inside an
  // inline table on the path are kept, the key is added to that inline table.
  void set(const KeyPath& path, const TomlValue& value);
  // Removes a key, or a whole table or array of tables. Returns whether anything was removed.
  // A table whose last key goes keeps its header.
  bool remove(const KeyPath& path);

  // Arrays of tables ([[name]] sections).
  std::size_t table_count(const KeyPath& array) const;
  // Adds a new empty table after the array's last table (at the end of the document when the
  // array has none yet). A value or table of that name is replaced.
  TableRef append_table(const KeyPath& array);
  bool remove_table(const TableRef& table);

  // The same key operations inside one table of an array of tables.
  TomlItemKind kind(const TableRef& table, const KeyPath& path) const;
  std::optional<TomlValue> get(const TableRef& table, const KeyPath& path) const;
  void set(const TableRef& table, const KeyPath& path, const TomlValue& value);
  bool remove(const TableRef& table, const KeyPath& path);

  struct Entry {
    std::string lead;      // indentation before the key
    std::string key_text;  // the key as written
    KeyPath key;
    std::string equals;  // from the end of the key to the value (" = ")
    std::string value;   // the value as written
    std::string tail;    // after the value up to and with the line break (blanks, comment)
  };
  struct Raw {
    std::string text;  // blank or comment lines, with their line breaks
  };
  using Item = std::variant<Raw, Entry>;

  enum class SectionKind { root, table, array_table };
  struct Section {
    SectionKind kind = SectionKind::root;
    std::string header;  // the header line as written, with its line break
    KeyPath path;
    std::vector<Item> items;
  };

 private:
  struct Scope;
  struct ScopeSection;

  Scope root_scope() const;
  std::optional<Scope> element_scope(const TableRef& table) const;

  TomlItemKind kind_in(const Scope& scope, const KeyPath& path) const;
  std::optional<TomlValue> get_in(const Scope& scope, const KeyPath& path) const;
  // `table` absent: the top level.
  void set_in(const std::optional<TableRef>& table, const KeyPath& path, const TomlValue& value);
  bool remove_in(const std::optional<TableRef>& table, const KeyPath& path);

  void add_entry(std::size_t section, const KeyPath& key, const TomlValue& value,
                 const std::optional<KeyPath>& dotted_prefix);
  void insert_section(std::size_t position, Section section);
  void erase_sections(std::vector<std::size_t> indices);
  void end_with_line_break(std::size_t section, std::size_t item_position);

  std::vector<Section> sections_;
  std::string line_break_ = "\n";
};

}  // namespace velbrin::toml_edit
