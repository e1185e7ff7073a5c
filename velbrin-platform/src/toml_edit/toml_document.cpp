/*
 * Edits TOML while keeping the written form of what is not touched. Parsing cuts the text into
 * sections, each a header plus items that are either raw lines or key entries, and rendering joins
 * the pieces again. Lookups and edits first build a scope, the list of sections belonging to the
 * whole document or to one element of an array of tables, with paths relative to it. Scopes store
 * section indices, so they must be rebuilt after sections are inserted or erased.
 */
#include "toml_edit/toml_document.h"

#include <algorithm>
#include <sstream>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "base/toml_nesting.h"
#include "toml_edit/toml_inline.h"
#include "toml_edit/toml_scan.h"

namespace velbrin::toml_edit {

using Entry = TomlDocument::Entry;
using Raw = TomlDocument::Raw;
using Section = TomlDocument::Section;
using SectionKind = TomlDocument::SectionKind;

namespace {
// How a section relates to the table being looked at: its keys belong to it (own), it opens a
// table of an array of tables below it (array_header), or it belongs to such a table (nested).
enum class Role { own, array_header, nested };
}  // namespace

struct TomlDocument::ScopeSection {
  std::size_t index = 0;
  KeyPath rel;  // the section's path below the scope's base
  Role role = Role::own;
};

// A view of the document as one table. `main` is the section that holds the table's direct keys:
// section 0 for the whole document, or the element's own [[...]] section. `base` is the path to
// put before a relative path when a new header is written.
struct TomlDocument::Scope {
  std::size_t main = 0;
  KeyPath base;
  std::vector<ScopeSection> sections;  // the main section first
  bool root = true;
};

namespace {

KeyPath concat(const KeyPath& a, const KeyPath& b) {
  KeyPath out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// `from` must not exceed the path's length; callers have established that the path begins with the
// part being cut off. For {a, b, c} and 1 the result is {b, c}.
KeyPath tail_of(const KeyPath& path, std::size_t from) { return KeyPath(path.begin() + from, path.end()); }

bool ends_with_line_break(std::string_view text) { return !text.empty() && text.back() == '\n'; }

// Parsing fills the five parts of an entry with adjoining slices of the source, so joining them
// restores the text exactly, comment and line break included.
std::string item_text(const TomlDocument::Item& item) {
  if (const auto* raw = std::get_if<Raw>(&item)) return raw->text;
  const auto& e = std::get<Entry>(item);
  return e.lead + e.key_text + e.equals + e.value + e.tail;
}

// Includes the line break and sets `next` to the start of the following line, or to the end of the
// text when the last line has no break.
std::string line_rest(std::string_view text, std::size_t from, std::size_t& next) {
  std::size_t eol = text.find('\n', from);
  next = eol == std::string_view::npos ? text.size() : eol + 1;
  return std::string(text.substr(from, next - from));
}

// Position of the last entry in a section, or npos.
std::size_t last_entry(const Section& section) {
  for (std::size_t i = section.items.size(); i-- > 0;) {
    if (std::holds_alternative<Entry>(section.items[i])) return i;
  }
  return std::string::npos;
}

TomlValue from_node(const toml::node& node) {
  if (auto v = node.as_boolean()) return TomlValue{v->get()};
  if (auto v = node.as_integer()) return TomlValue{v->get()};
  if (auto v = node.as_floating_point()) return TomlValue{v->get()};
  if (auto v = node.as_string()) return TomlValue{v->get()};
  if (auto array = node.as_array()) {
    TomlArray items;
    for (const auto& element : *array) items.push_back(from_node(element));
    return TomlValue{std::move(items)};
  }
  // Dates, times and tables have no case of their own above, so they are carried as their printed
  // TOML text.
  std::ostringstream text;
  node.visit([&](const auto& n) { text << n; });
  return TomlValue{TomlOther{text.str()}};
}

// The value written as `raw`, or the value at `rest` inside it when it is an inline table.
std::optional<TomlValue> read_value(const std::string& raw, const KeyPath& rest) {
  // A stored value is bare text, so it is given a key to make a document the parser accepts. For
  // the raw text `{ a = { b = 1 } }` and the rest {a, b}, the walk below ends at 1; a missing key,
  // or a step into something that is not a table, gives nullopt.
  const std::string text = "v = " + raw;
  if (!check_toml_nesting(text)) return std::nullopt;
  try {
    toml::table table = toml::parse(text);
    const toml::node* node = table.get("v");
    for (const auto& key : rest) {
      const toml::table* inner = node ? node->as_table() : nullptr;
      node = inner ? inner->get(key) : nullptr;
    }
    if (!node) return std::nullopt;
    return from_node(*node);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// The first character is enough because parse() drops the blanks before a value into `equals`.
bool is_inline_table(const std::string& value) { return !value.empty() && value.front() == '{'; }

}  // namespace

// Section 0 stands for everything above the first header. It exists even in an empty document, and
// root_scope(), parse() and insert_section() depend on that.
TomlDocument::TomlDocument() { sections_.push_back(Section{}); }

// The full parser runs first and only its verdict is used: it rejects invalid TOML, duplicate keys
// among it. The scan that follows can therefore concentrate on where each piece begins and ends. A
// layout the scan cannot split is reported by byte offset, and no partial document is returned.
expected<TomlDocument, std::string> TomlDocument::parse(std::string_view text) {
  if (auto nesting = check_toml_nesting(text); !nesting) return fail(nesting.error());
  try {
    (void)toml::parse(text);
  } catch (const toml::parse_error& error) {
    const auto& where = error.source().begin;
    return fail(fmt::format("line {}, column {}: {}", where.line, where.column, error.description()));
  }

  TomlDocument doc;
  // The first line break decides what added lines will use. Existing lines keep their own, even in
  // a file that mixes both.
  std::size_t first_break = text.find('\n');
  if (first_break != std::string_view::npos && first_break > 0 && text[first_break - 1] == '\r') {
    doc.line_break_ = "\r\n";
  }
  auto unsupported = [](std::size_t pos) {
    return fail(fmt::format("unsupported TOML layout at byte {}", pos));
  };

  std::size_t pos = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    // Stored as a raw item so that render() writes the mark back in front.
    doc.sections_.back().items.push_back(Raw{std::string(text.substr(0, 3))});
    pos = 3;
  }
  while (pos < text.size()) {
    std::size_t start = pos;
    std::size_t i = scan::skip_blanks(text, pos);
    // The end of the text counts as a line end, so trailing blanks without a line break are kept
    // as a raw item too.
    char c = i < text.size() ? text[i] : '\n';
    if (c == '\n' || c == '\r' || c == '#') {
      doc.sections_.back().items.push_back(Raw{line_rest(text, start, pos)});
      continue;
    }
    if (c == '[') {
      bool array = i + 1 < text.size() && text[i + 1] == '[';
      Section section;
      section.kind = array ? SectionKind::array_table : SectionKind::table;
      std::size_t k = scan::skip_blanks(text, i + (array ? 2 : 1));
      auto key_end = scan::scan_key(text, k, section.path);
      if (!key_end) return unsupported(k);
      std::size_t close = scan::skip_blanks(text, *key_end);
      std::string_view closing = array ? "]]" : "]";
      if (text.substr(close, closing.size()) != closing) return unsupported(close);
      // The header holds the whole line: in `  [a.b] # note` the indentation and the comment stay
      // in it, while the path is just {a, b}.
      section.header = std::string(text.substr(start, close + closing.size() - start));
      section.header += line_rest(text, close + closing.size(), pos);
      doc.sections_.push_back(std::move(section));
      continue;
    }
    Entry entry;
    entry.lead = std::string(text.substr(start, i - start));
    auto key_end = scan::scan_key(text, i, entry.key);
    if (!key_end) return unsupported(i);
    entry.key_text = std::string(text.substr(i, *key_end - i));
    std::size_t eq = scan::skip_blanks(text, *key_end);
    if (eq >= text.size() || text[eq] != '=') return unsupported(eq);
    std::size_t value_begin = scan::skip_blanks(text, eq + 1);
    // A value may run over several lines, as arrays and multi-line strings do. The tail is what
    // remains of the line on which it ends, and the scan resumes after that.
    auto value_end = scan::scan_value(text, value_begin);
    if (!value_end) return unsupported(value_begin);
    entry.equals = std::string(text.substr(*key_end, value_begin - *key_end));
    entry.value = std::string(text.substr(value_begin, *value_end - value_begin));
    entry.tail = line_rest(text, *value_end, pos);
    doc.sections_.back().items.push_back(std::move(entry));
  }
  return doc;
}

std::string TomlDocument::render() const {
  std::string out;
  for (const auto& section : sections_) {
    out += section.header;
    for (const auto& item : section.items) out += item_text(item);
  }
  return out;
}

// Covers all sections, with full paths as relative paths. For [[a]], [a.b], [c] the roles are
// array_header, nested and own: keys under [a.b] belong to one element of `a` and must not be
// found as a.b from the root. A second [[a]] does not strictly extend the first, so it is again an
// array_header.
TomlDocument::Scope TomlDocument::root_scope() const {
  Scope scope;
  std::vector<KeyPath> arrays;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    ScopeSection ss{i, s.path, Role::own};
    bool inside = std::any_of(arrays.begin(), arrays.end(),
                              [&](const KeyPath& a) { return strictly_extends(s.path, a); });
    if (inside) {
      ss.role = Role::nested;
    } else if (s.kind == SectionKind::array_table) {
      ss.role = Role::array_header;
      arrays.push_back(s.path);
    }
    scope.sections.push_back(std::move(ss));
  }
  return scope;
}

// Gathers the element's own section and the sections below it, up to the next header of the same
// array. Gives nullopt when the array has no element with that index.
std::optional<TomlDocument::Scope> TomlDocument::element_scope(const TableRef& table) const {
  std::size_t seen = 0;
  std::optional<std::size_t> main;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    // `seen` advances only when both earlier tests hold, so it counts this array's headers through
    // the whole document: index 1 stops at the second one.
    if (s.kind == SectionKind::array_table && s.path == table.array && seen++ == table.index) {
      main = i;
      break;
    }
  }
  if (!main) return std::nullopt;
  Scope scope;
  scope.main = *main;
  scope.base = table.array;
  scope.root = false;
  scope.sections.push_back(ScopeSection{*main, {}, Role::own});
  std::vector<KeyPath> arrays;
  for (std::size_t i = *main + 1; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (s.kind == SectionKind::array_table && s.path == table.array) break;
    // Unrelated tables may stand between an element and its subtables. With [[a]], [x], [a.b] the
    // middle one is passed over and [a.b] still joins the scope as {b}.
    if (!strictly_extends(s.path, table.array)) continue;
    ScopeSection ss{i, tail_of(s.path, table.array.size()), Role::own};
    bool inside = std::any_of(arrays.begin(), arrays.end(),
                              [&](const KeyPath& a) { return strictly_extends(ss.rel, a); });
    if (inside) {
      ss.role = Role::nested;
    } else if (s.kind == SectionKind::array_table) {
      ss.role = Role::array_header;
      arrays.push_back(ss.rel);
    }
    scope.sections.push_back(std::move(ss));
  }
  return scope;
}

// The first section or entry that settles the path decides. A table need not have a header of its
// own: [a.b], [[a.b]] and `a.b = 1` each make `a` a table.
TomlItemKind TomlDocument::kind_in(const Scope& scope, const KeyPath& path) const {
  if (path.empty()) return TomlItemKind::table;
  for (const auto& ss : scope.sections) {
    const Section& s = sections_[ss.index];
    bool is_main = ss.index == scope.main;
    if (!is_main) {
      // The array's own header answers for it. A path leading into its elements is reported as
      // missing here, since it does not say which element is meant.
      if (ss.role == Role::nested) continue;
      if (ss.role == Role::array_header) {
        if (ss.rel == path) return TomlItemKind::array_of_tables;
        if (strictly_extends(ss.rel, path)) return TomlItemKind::table;
        continue;
      }
      if (starts_with(ss.rel, path)) return TomlItemKind::table;
    }
    for (const auto& item : s.items) {
      const auto* e = std::get_if<Entry>(&item);
      if (!e) continue;
      KeyPath full = concat(ss.rel, e->key);
      if (full == path) return is_inline_table(e->value) ? TomlItemKind::inline_table : TomlItemKind::value;
      if (strictly_extends(full, path)) return TomlItemKind::table;
      // The path goes on below this entry's key. Only an inline table can hold more; below a plain
      // value there is nothing.
      if (strictly_extends(path, full)) {
        return is_inline_table(e->value) ? inline_kind(e->value, tail_of(path, full.size()))
                                         : TomlItemKind::missing;
      }
    }
  }
  return TomlItemKind::missing;
}

// Yields a value only where one is written after an equals sign. A table made by a header or by
// dotted keys gives nullopt although kind_in() reports it, and an inline table comes back as text.
std::optional<TomlValue> TomlDocument::get_in(const Scope& scope, const KeyPath& path) const {
  for (const auto& ss : scope.sections) {
    if (ss.index != scope.main && ss.role != Role::own) continue;
    for (const auto& item : sections_[ss.index].items) {
      const auto* e = std::get_if<Entry>(&item);
      if (!e) continue;
      KeyPath full = concat(ss.rel, e->key);
      if (full == path) return read_value(e->value, {});
      if (strictly_extends(path, full) && is_inline_table(e->value)) {
        return read_value(e->value, tail_of(path, full.size()));
      }
    }
  }
  return std::nullopt;
}

// Works in three stages: replace the value where the key already stands, clear away whatever
// occupies the path, then choose a place for a new entry. An empty path or an element that does
// not exist leaves the document as it was.
void TomlDocument::set_in(const std::optional<TableRef>& table, const KeyPath& path, const TomlValue& value) {
  if (path.empty()) return;
  auto scope_now = [&] { return table ? element_scope(*table) : std::optional<Scope>(root_scope()); };
  auto scope = scope_now();
  if (!scope) return;

  // The key itself, or a value on the way to it.
  bool replaced_plain_value = false;
  for (const auto& ss : scope->sections) {
    if (ss.index != scope->main && ss.role != Role::own) continue;
    auto& items = sections_[ss.index].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto* e = std::get_if<Entry>(&items[i]);
      if (!e) continue;
      KeyPath full = concat(ss.rel, e->key);
      if (full == path) {
        // Only the value text changes, so the key's spelling, the spacing and a comment after the
        // value survive.
        e->value = render_value(value);
        return;
      }
      if (strictly_extends(path, full)) {
        if (is_inline_table(e->value)) {
          inline_set(e->value, tail_of(path, full.size()), value);
          return;
        }
        // A plain value cannot have keys below it: setting a.b where `a = 1` stands drops `a`
        // first. The erase invalidates `e`, so both loops are left at once.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        replaced_plain_value = true;
        break;
      }
    }
    if (replaced_plain_value) break;
  }
  if (replaced_plain_value) scope = scope_now();
  // A table or array of tables standing where the value goes, or an array of tables on the way.
  if (kind_in(*scope, path) != TomlItemKind::missing) {
    remove_in(table, path);
    scope = scope_now();
  }
  for (const auto& ss : scope->sections) {
    // kind_in() calls such a path missing, hence the separate search: setting a.b while [[a]]
    // exists removes the entire array. The loop must stop after that, because the list it walks
    // belongs to the scope just replaced.
    if (ss.role == Role::array_header && ss.index != scope->main && strictly_extends(path, ss.rel)) {
      remove_in(table, ss.rel);
      scope = scope_now();
      break;
    }
  }

  // The path {a, b, c} splits into the table {a, b} and the key {c}.
  KeyPath table_path(path.begin(), path.end() - 1);
  KeyPath key{path.back()};
  if (table_path.empty()) {
    add_entry(scope->main, key, value, std::nullopt);
    return;
  }
  // An existing [table] header is preferred, so the key joins its siblings and no new section is
  // needed.
  for (const auto& ss : scope->sections) {
    if (ss.index != scope->main && ss.role == Role::own && ss.rel == table_path &&
        sections_[ss.index].kind == SectionKind::table) {
      add_entry(ss.index, key, value, std::nullopt);
      return;
    }
  }
  // Keys of a table written with dotted keys get one more dotted key beside them.
  for (const auto& ss : scope->sections) {
    if (ss.index != scope->main && ss.role != Role::own) continue;
    if (!strictly_extends(table_path, ss.rel)) continue;
    for (const auto& item : sections_[ss.index].items) {
      const auto* e = std::get_if<Entry>(&item);
      // With `a.b = 1` at the top, setting a.c adds `a.c = ...` beside it. TOML does not allow a
      // header [a] to reopen a table that dotted keys have defined.
      if (e && strictly_extends(concat(ss.rel, e->key), table_path)) {
        KeyPath prefix = tail_of(table_path, ss.rel.size());
        add_entry(ss.index, concat(prefix, key), value, prefix);
        return;
      }
    }
  }
  Section section;
  section.kind = SectionKind::table;
  section.path = concat(scope->base, table_path);
  section.header = "[" + render_key_path(section.path) + "]" + line_break_;
  // For an array element the new header must come before the next [[...]] of the same array, or it
  // would belong to that later element. For the whole document the end will do.
  std::size_t position = scope->root ? sections_.size() : scope->sections.back().index + 1;
  insert_section(position, std::move(section));
  add_entry(position, key, value, std::nullopt);
}

// Removes the key itself, everything below it, and matching keys inside inline tables. Returns
// whether something was found.
bool TomlDocument::remove_in(const std::optional<TableRef>& table, const KeyPath& path) {
  if (path.empty()) return false;
  auto scope = table ? element_scope(*table) : std::optional<Scope>(root_scope());
  if (!scope) return false;
  bool removed = false;
  std::vector<std::size_t> doomed_sections;
  for (const auto& ss : scope->sections) {
    bool is_main = ss.index == scope->main;
    // Applies to every role: removing `a` takes [a], [a.b] and [[a.c]] with their nested tables.
    // The indices are only collected here, since erasing now would shift those the scope still
    // holds.
    if (!is_main && starts_with(ss.rel, path)) {
      doomed_sections.push_back(ss.index);
      continue;
    }
    if (!is_main && ss.role != Role::own) continue;
    auto& items = sections_[ss.index].items;
    // Runs backwards so that an erase does not move items still to be visited.
    for (std::size_t i = items.size(); i-- > 0;) {
      auto* e = std::get_if<Entry>(&items[i]);
      if (!e) continue;
      KeyPath full = concat(ss.rel, e->key);
      if (starts_with(full, path)) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      } else if (strictly_extends(path, full) && is_inline_table(e->value)) {
        // The call stands on the left of || so that it runs even when something has been removed
        // already.
        removed = inline_remove(e->value, tail_of(path, full.size())) || removed;
      }
    }
  }
  if (!doomed_sections.empty()) {
    erase_sections(std::move(doomed_sections));
    removed = true;
  }
  return removed;
}

// Puts the entry after the last key of the section or, when a dotted prefix is given, after the
// last key sharing that prefix. The indentation is copied from that neighbour. `key` is relative
// to the section and may have several parts.
void TomlDocument::add_entry(std::size_t section_index, const KeyPath& key, const TomlValue& value,
                             const std::optional<KeyPath>& dotted_prefix) {
  Section& section = sections_[section_index];
  Entry entry;
  entry.key = key;
  entry.key_text = render_key_path(key);
  entry.equals = " = ";
  entry.value = render_value(value);
  entry.tail = line_break_;

  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < section.items.size(); ++i) {
    const auto* e = std::get_if<Entry>(&section.items[i]);
    if (!e) continue;
    if (!dotted_prefix || strictly_extends(e->key, *dotted_prefix)) last = i;
  }
  if (last != std::string::npos) {
    entry.lead = std::get<Entry>(section.items[last]).lead;
  } else if (section.kind != SectionKind::root) {
    std::size_t any = last_entry(section);
    if (any != std::string::npos) entry.lead = std::get<Entry>(section.items[any]).lead;
  }

  std::size_t position;
  bool separate_from_next = false;
  if (last != std::string::npos) {
    position = last + 1;
  } else if (section.kind == SectionKind::root) {
    // Below any opening comment of the file, and apart from the first table.
    position = section.items.size();
    separate_from_next = section_index + 1 < sections_.size();
  } else {
    // Directly under the header, which also puts the first key above any comments that
    // insert_section() moved into a new section.
    position = 0;
  }
  section.items.insert(section.items.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
  // A file may end without a line break. Adding b to the text `a = 1` would otherwise give `a = 1b
  // = 2` on one line.
  end_with_line_break(section_index, position);
  if (separate_from_next) {
    section.items.insert(section.items.begin() + static_cast<std::ptrdiff_t>(position) + 1, Raw{line_break_});
  }
}

// Walks back over items, then the section's header, then earlier sections, until it meets text. If
// nothing precedes the position, no break is added, so a new document does not start with an empty
// line.
void TomlDocument::end_with_line_break(std::size_t section_index, std::size_t item_position) {
  // The text just before the given item must end its line.
  for (std::size_t s = section_index + 1; s-- > 0;) {
    Section& section = sections_[s];
    std::size_t limit = s == section_index ? item_position : section.items.size();
    for (std::size_t i = limit; i-- > 0;) {
      auto& item = section.items[i];
      if (auto* raw = std::get_if<Raw>(&item)) {
        if (raw->text.empty()) continue;
        if (!ends_with_line_break(raw->text)) raw->text += line_break_;
        return;
      }
      auto& e = std::get<Entry>(item);
      if (!ends_with_line_break(e.tail)) e.tail += line_break_;
      return;
    }
    if (!section.header.empty()) {
      if (!ends_with_line_break(section.header)) section.header += line_break_;
      return;
    }
  }
}

// `position` must be at least 1, because the section before it is used without a check. Afterwards
// the new section has exactly that index, which set_in() relies on when it adds the first key.
void TomlDocument::insert_section(std::size_t position, Section section) {
  // Comments and blank lines after the last key of the section before belong to what follows
  // them; they move below the new section.
  std::vector<Item> carried;
  // When appending at the very end nothing follows that the comments could belong to, so they stay
  // where they are.
  if (position < sections_.size() && position > 0) {
    auto& before = sections_[position - 1].items;
    std::size_t last = last_entry(sections_[position - 1]);
    std::size_t from = last == std::string::npos ? 0 : last + 1;
    // A root section without keys holds the file's opening comments, which must remain at the top;
    // nothing is carried then.
    if (sections_[position - 1].kind == SectionKind::root && last == std::string::npos) from = before.size();
    carried.assign(before.begin() + static_cast<std::ptrdiff_t>(from), before.end());
    before.erase(before.begin() + static_cast<std::ptrdiff_t>(from), before.end());
  }
  std::string before_text;
  for (std::size_t s = 0; s < position; ++s) {
    before_text += sections_[s].header;
    for (const auto& item : sections_[s].items) before_text += item_text(item);
  }
  Section& previous = sections_[position - 1];
  if (!before_text.empty()) {
    if (!ends_with_line_break(before_text)) {
      end_with_line_break(position - 1, previous.items.size());
      before_text += line_break_;
    }
    // Looks at all the text before, since the last line may belong to an earlier section or be a
    // header. After "a = 1\n" one blank line is added; after "a = 1\n\n" none is.
    bool blank_before =
        before_text.size() == line_break_.size() || before_text.ends_with(line_break_ + line_break_);
    if (!blank_before) previous.items.push_back(Raw{line_break_});
  }
  section.items.insert(section.items.end(), carried.begin(), carried.end());
  sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(position), std::move(section));
}

// Takes the indices in any order and with repeats. Going from the highest down keeps the remaining
// ones valid.
void TomlDocument::erase_sections(std::vector<std::size_t> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    std::size_t index = *it;
    // The root section must stay in place: index 0 is assumed to exist throughout.
    if (index == 0) continue;
    // Comments after the last key usually introduce the next section: keep them.
    auto& items = sections_[index].items;
    std::size_t last = last_entry(sections_[index]);
    std::size_t from = last == std::string::npos ? 0 : last + 1;
    auto& previous = sections_[index - 1].items;
    // Works across neighbours as well: when sections 2 and 3 both go, the comments ending 3 move
    // to the end of 2 and from there to 1.
    previous.insert(previous.end(), items.begin() + static_cast<std::ptrdiff_t>(from), items.end());
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

TomlItemKind TomlDocument::kind(const KeyPath& path) const { return kind_in(root_scope(), path); }

std::optional<TomlValue> TomlDocument::get(const KeyPath& path) const { return get_in(root_scope(), path); }

void TomlDocument::set(const KeyPath& path, const TomlValue& value) { set_in(std::nullopt, path, value); }

bool TomlDocument::remove(const KeyPath& path) { return remove_in(std::nullopt, path); }

// Counts the array's headers over the whole document, the same way element_scope() numbers them,
// so valid indices run from 0 to one less than the result.
std::size_t TomlDocument::table_count(const KeyPath& array) const {
  return static_cast<std::size_t>(std::count_if(sections_.begin(), sections_.end(), [&](const Section& s) {
    return s.kind == SectionKind::array_table && s.path == array;
  }));
}

// Adds an empty element behind the existing ones and returns its reference. Existing elements of
// the array are kept.
TableRef TomlDocument::append_table(const KeyPath& array) {
  // Whatever else holds the name, or a value on its path, gives way to the array.
  for (std::size_t n = 1; n <= array.size(); ++n) {
    KeyPath prefix(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(n));
    auto k = kind(prefix);
    // For the array {a, b}, `a = 1` is in the way, but a table `a` is not, since b can live inside
    // it. At the full path a table must go too. Once a prefix is removed nothing is left below it,
    // so the search ends.
    bool in_the_way = k == TomlItemKind::value || k == TomlItemKind::inline_table ||
                      (n == array.size() && k == TomlItemKind::table);
    if (in_the_way) {
      remove(prefix);
      break;
    }
  }
  std::size_t count = table_count(array);
  std::size_t position = sections_.size();
  if (count > 0) {
    auto last = element_scope(TableRef{array, count - 1});
    // Placed after the last element's subtables, not just after its header; otherwise its [a.x]
    // would fall to the new element.
    if (last) position = last->sections.back().index + 1;
  }
  Section section;
  section.kind = SectionKind::array_table;
  section.path = array;
  section.header = "[[" + render_key_path(array) + "]]" + line_break_;
  insert_section(position, std::move(section));
  return TableRef{array, count};
}

// Deletes the element with all its subtables, its main section included, which remove_in() would
// keep. Later elements move down by one: after removing index 0, a reference held for index 2
// names the element that was at 3.
bool TomlDocument::remove_table(const TableRef& table) {
  auto scope = element_scope(table);
  if (!scope) return false;
  std::vector<std::size_t> indices;
  for (const auto& ss : scope->sections) indices.push_back(ss.index);
  erase_sections(std::move(indices));
  return true;
}

TomlItemKind TomlDocument::kind(const TableRef& table, const KeyPath& path) const {
  auto scope = element_scope(table);
  return scope ? kind_in(*scope, path) : TomlItemKind::missing;
}

std::optional<TomlValue> TomlDocument::get(const TableRef& table, const KeyPath& path) const {
  auto scope = element_scope(table);
  return scope ? get_in(*scope, path) : std::nullopt;
}

// Does nothing when the element does not exist; append_table() has to create it first.
void TomlDocument::set(const TableRef& table, const KeyPath& path, const TomlValue& value) {
  set_in(table, path, value);
}

bool TomlDocument::remove(const TableRef& table, const KeyPath& path) { return remove_in(table, path); }

}  // namespace velbrin::toml_edit
