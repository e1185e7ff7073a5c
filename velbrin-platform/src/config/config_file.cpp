/*
 * Loads settings, shortcut overrides and the active theme from config.toml, and writes single
 * values back to it. Loading parses with toml++ and falls back to defaults, or to no overrides,
 * when the file is missing or unusable. Saving goes through a separate editable toml_edit
 * document, which refuses a file it cannot parse instead of starting afresh. Nothing is cached
 * between calls, so each load or save reads the file again. A missing path counts as having no
 * file: loads give their fallback and saves succeed without writing.
 */
#include "config/config_file.h"

#include <cmath>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "app_paths/app_paths.h"
#include "base/file_read.h"
#include "base/log.h"
#include "base/toml_nesting.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "os/atomic_write.h"
#include "os/link_target.h"
#include "os/private_folder.h"
#include "settings/settings_schema.h"
#include "theme/builtin_themes.h"

namespace velbrin::config {
namespace {

using settings::SettingField;
using settings::Settings;
using settings::SettingValue;

// The file's bytes; none when it is missing. Other failures (a folder, FIFO or device in its
// place, a file too large to be a settings file, no access) are errors and logged once.
expected<std::optional<std::string>, IoError> read_file(const std::filesystem::path& path) {
  auto bytes = read_small_file(path);
  if (!bytes)
    log::info(log::kPlatform, "settings file load failed at {}: {}", path.string(), bytes.error().message);
  return bytes;
}

// The document, or why the text is none.
expected<toml::table, std::string> parse_document(std::string_view text) {
  if (!is_valid_utf8(text)) return fail(std::string("not valid UTF-8"));
  // Refused before the parser, which would run out of stack, but said as the parser's faults are.
  if (auto nesting = check_toml_nesting(text); !nesting) return fail("not valid TOML: " + nesting.error());
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& error) {
    return fail(fmt::format("not valid TOML: line {}: {}", error.source().begin.line, error.description()));
  }
}

// Drops the reason, for callers that treat a broken document like an absent one.
std::optional<toml::table> parse_text(std::string_view text) {
  auto parsed = parse_document(text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

// No path, no file, a failed read and invalid TOML all look the same to the caller.
std::optional<toml::table> read_document(const OptionalPath& path) {
  if (!path) return std::nullopt;
  auto bytes = read_file(*path);
  if (!bytes || !*bytes) return std::nullopt;
  return parse_text(**bytes);
}

// A key path through tables (standard or inline); the value at its end.
const toml::node* lookup(const toml::table& doc, std::initializer_list<std::string_view> keys) {
  const toml::table* table = &doc;
  const toml::node* node = nullptr;
  for (auto key : keys) {
    // Reached when the previous key held something other than a table: with `ui = 3`, looking up
    // ui and then zoom_level stops here.
    if (!table) return nullptr;
    node = table->get(key);
    if (!node) return nullptr;
    table = node->as_table();
  }
  return node;
}

// A value of another type counts as absent, here and in the readers below, so `theme = 5` leaves
// the default theme in place.
std::optional<std::string> string_at(const toml::table& doc, std::initializer_list<std::string_view> keys) {
  const auto* node = lookup(doc, keys);
  if (const auto* s = node ? node->as_string() : nullptr) return s->get();
  return std::nullopt;
}

std::optional<bool> bool_at(const toml::table& doc, std::initializer_list<std::string_view> keys) {
  const auto* node = lookup(doc, keys);
  if (const auto* b = node ? node->as_boolean() : nullptr) return b->get();
  return std::nullopt;
}

std::optional<std::int64_t> integer_at(const toml::table& doc, std::initializer_list<std::string_view> keys) {
  const auto* node = lookup(doc, keys);
  if (const auto* i = node ? node->as_integer() : nullptr) return i->get();
  return std::nullopt;
}

// A float or an integer.
std::optional<double> number_at(const toml::table& doc, std::initializer_list<std::string_view> keys) {
  const auto* node = lookup(doc, keys);
  if (!node) return std::nullopt;
  if (const auto* f = node->as_floating_point()) return f->get();
  // Lets `size = 12` work as well as `size = 12.0`.
  if (const auto* i = node->as_integer()) return static_cast<double>(i->get());
  return std::nullopt;
}

// The lower bound must not be negative, because the result becomes unsigned after clamping. With
// bounds 1 and 50000, -5 gives 1, where a bare cast would give a huge number.
std::uint64_t clamped(std::int64_t value, std::int64_t low, std::int64_t high) {
  return static_cast<std::uint64_t>(std::clamp(value, low, high));
}

toml_edit::TomlValue to_toml(const SettingValue& value) {
  struct Visitor {
    toml_edit::TomlValue operator()(bool v) const { return {v}; }
    toml_edit::TomlValue operator()(std::int64_t v) const { return {v}; }
    toml_edit::TomlValue operator()(double v) const { return {v}; }
    toml_edit::TomlValue operator()(const std::string& v) const { return {v}; }
    // set_toml_value removes the key when the text is unset, so the values that arrive here from
    // it are set.
    toml_edit::TomlValue operator()(const settings::OptionalText& v) const { return {v.value.value_or("")}; }
    toml_edit::TomlValue operator()(const settings::TextList& v) const {
      toml_edit::TomlArray items;
      for (const auto& item : v.items) items.push_back({item});
      return {std::move(items)};
    }
  };
  return std::visit(Visitor{}, value);
}

// Reads the file as an editable document; a file that is there but cannot be edited safely is
// refused so that the write never replaces the user's text with less.
expected<toml_edit::TomlDocument, IoError> open_for_edit(const std::filesystem::path& path) {
  auto bytes = read_file(path);
  if (!bytes) return fail(bytes.error());
  // With no file yet, editing starts from an empty document, and the save then creates the file.
  if (!*bytes) return toml_edit::TomlDocument{};
  if (!is_valid_utf8(**bytes)) {
    return fail(IoError{IoErrorKind::invalid_data, path.string() + " is not valid UTF-8; left unchanged"});
  }
  auto doc = toml_edit::TomlDocument::parse(**bytes);
  if (!doc) {
    return fail(IoError{IoErrorKind::invalid_data,
                        path.string() + " is not valid TOML (" + doc.error() + "); left unchanged"});
  }
  return std::move(*doc);
}

// `edit` runs only after the file has been read and parsed, so a failed open leaves the file as it
// was. The document is changed in memory and written as a whole, not just the edited key.
template <class Edit>
expected<void, IoError> edit_file(const OptionalPath& path, Edit edit) {
  if (!path) return {};
  auto doc = open_for_edit(*path);
  if (!doc) return fail(doc.error());
  edit(*doc);
  return os::write_file_atomically(os::write_destination(*path), doc->render(), os::kPrivateFileMode);
}

// Starts from complete defaults and replaces only what the document holds with the right type, so
// one bad value costs that setting and no other.
Settings settings_from_document(const toml::table& doc) {
  Settings s = settings::default_settings();

  if (auto v = string_at(doc, {"theme"})) s.theme = *v;
  if (auto v = string_at(doc, {"ui", "language"})) {
    // An unknown language leaves the default in place.
    if (auto language = settings::parse_language(*v)) s.language = *language;
  }
  // TOML allows nan and inf, and a NaN would pass through clamp's comparisons unchanged, so
  // finiteness is tested first. A finite value out of range is pulled in: 12 becomes 8.
  if (auto v = number_at(doc, {"ui", "zoom_level"}); v && std::isfinite(*v)) {
    s.zoom_level = static_cast<float>(std::clamp(*v, -8.0, 8.0));
  }
  if (auto v = bool_at(doc, {"ui", "confirm_on_close"})) s.confirm_on_close = *v;
  if (auto v = bool_at(doc, {"update", "automatic"})) s.automatic_updates = *v;
  if (auto v = string_at(doc, {"font", "family"})) s.font_family = *v;
  // size_pt counts only when size is absent or not a number: size = 14 with size_pt = 11 gives 14.
  if (auto v = number_at(doc, {"font", "size"})) {
    s.font_size = static_cast<float>(*v);
  } else if (auto older = number_at(doc, {"font", "size_pt"})) {
    s.font_size = static_cast<float>(*older);
  }
  if (const auto* node = lookup(doc, {"font", "fallback"}); node && node->as_array()) {
    // The file's list replaces the default one instead of extending it, so an empty array leaves
    // no fallbacks. Items that are not strings are skipped.
    s.font_fallback.clear();
    for (const auto& element : *node->as_array()) {
      if (const auto* item = element.as_string()) s.font_fallback.push_back(item->get());
    }
  }
  if (auto v = string_at(doc, {"font", "bold_family"})) s.bold_family = *v;
  if (auto v = string_at(doc, {"font", "italic_family"})) s.italic_family = *v;
  // Out-of-range numbers are moved to the nearest bound, not dropped: 0 becomes 1 and 200000
  // becomes 50000.
  if (auto v = integer_at(doc, {"terminal", "scrollback_rows"})) s.scrollback_rows = clamped(*v, 1, 50000);
  if (auto v = bool_at(doc, {"terminal", "grapheme_clusters"})) s.grapheme_clusters = *v;
  if (auto v = bool_at(doc, {"ui", "keep_agent_pane_on_exit"})) s.keep_agent_pane_on_exit = *v;
  if (auto v = bool_at(doc, {"claude", "fullscreen"})) s.claude_fullscreen = *v;
  if (auto v = bool_at(doc, {"codex", "fullscreen"})) s.codex_fullscreen = *v;
  if (auto v = bool_at(doc, {"codex", "auto_retry_capacity"})) s.codex_auto_retry_capacity = *v;
  if (auto v = string_at(doc, {"live_share", "broker_url"})) s.broker_url = *v;
  if (auto v = bool_at(doc, {"live_share", "allow_insecure_loopback"})) s.allow_insecure_loopback = *v;
  if (auto v = integer_at(doc, {"ui", "remote_status_secs"})) s.remote_status_secs = clamped(*v, 2, 120);
  if (auto v = integer_at(doc, {"remote", "probe_timeout_secs"})) s.probe_timeout_secs = clamped(*v, 5, 120);
  // Only the low end is bounded. The max comes before the cast, which would otherwise turn -1 into
  // 18446744073709551615.
  if (auto v = integer_at(doc, {"shutdown", "timeout_ms"})) {
    s.shutdown_timeout_ms = static_cast<std::uint64_t>(std::max<std::int64_t>(*v, 0));
  }
  if (auto v = string_at(doc, {"ui", "present_mode"})) s.present_mode = *v;
  return s;
}

}  // namespace

// Asking for the path also creates the config folder, so this is more than a lookup. The result is
// none when there is no config folder to use.
OptionalPath config_toml_path() {
  ensure_app_paths();
  const auto& dir = app_paths().config_dir;
  if (!dir) return std::nullopt;
  (void)os::create_private_folders(*dir);  // a failure shows when the file is read or written
  return *dir / "config.toml";
}

// Invalid text gives the defaults without saying so; read_settings is the way to learn the reason.
Settings settings_from_toml_text(std::string_view text) {
  auto parsed = parse_text(text);
  return parsed ? settings_from_document(*parsed) : settings::default_settings();
}

// The second member of the result is a notice, set only when a file could not be read or parsed.
// No path and no file are ordinary states and give the defaults without one.
LoadedSettings read_settings(const OptionalPath& path) {
  const auto defaults_because = [](const std::string& reason) {
    return LoadedSettings{settings::default_settings(),
                          "config.toml not loaded (" + reason + "); default settings in use"};
  };
  if (!path) return {settings::default_settings(), std::nullopt};
  auto bytes = read_file(*path);
  if (!bytes) return defaults_because(bytes.error().message);
  if (!*bytes) return {settings::default_settings(), std::nullopt};
  auto parsed = parse_document(**bytes);
  if (!parsed) {
    // read_file logs its own failures, so only parse faults are logged here. The reasons from
    // parse_document begin with "not valid" because they complete this sentence.
    log::info(log::kPlatform, "settings file {} is {}", path->string(), parsed.error());
    return defaults_because(parsed.error());
  }
  return {settings_from_document(*parsed), std::nullopt};
}

Settings load_settings(const OptionalPath& path) { return read_settings(path).settings; }

// Unset and empty differ: an unset OptionalText removes the key, so the next load finds nothing
// there and keeps the default, while an empty string is stored as "". An empty key path changes
// nothing.
void set_toml_value(toml_edit::TomlDocument& document, const toml_edit::KeyPath& key_path,
                    const SettingValue& value) {
  if (key_path.empty()) return;
  if (const auto* optional = std::get_if<settings::OptionalText>(&value); optional && !optional->value) {
    document.remove(key_path);
    return;
  }
  document.set(key_path, to_toml(value));
}

// A field without a schema row reports success and leaves the file untouched.
expected<void, IoError> save_setting(const OptionalPath& path, SettingField field,
                                     const SettingValue& value) {
  auto row = settings::settings_row(field);
  if (!row) return {};
  toml_edit::KeyPath key_path(row->key_path.begin(), row->key_path.end());
  return edit_file(path, [&](toml_edit::TomlDocument& doc) { set_toml_value(doc, key_path, value); });
}

std::map<std::string, std::string> load_shortcut_overrides(const OptionalPath& path) {
  std::map<std::string, std::string> overrides;
  auto doc = read_document(path);
  if (!doc) return overrides;
  const auto* table = doc->get_as<toml::table>("shortcuts");
  // A table written inline, as in `shortcuts = { ... }`, yields no overrides.
  if (!table || table->is_inline()) return overrides;
  for (const auto& [key, node] : *table) {
    // Entries that are not strings are skipped one by one, so the rest still load.
    if (const auto* text = node.as_string()) overrides.emplace(std::string(key.str()), text->get());
  }
  return overrides;
}

// A chord sets the override and none removes it. An empty string is still a chord and is stored.
expected<void, IoError> save_shortcut(const OptionalPath& path, std::string_view action,
                                      const std::optional<std::string>& chord) {
  return edit_file(path, [&](toml_edit::TomlDocument& doc) {
    toml_edit::KeyPath key_path{"shortcuts", std::string(action)};
    if (chord) {
      doc.set(key_path, toml_edit::TomlValue{*chord});
    } else if (doc.kind({"shortcuts"}) == toml_edit::TomlItemKind::table) {
      doc.remove(key_path);
    }
  });
}

// The parse only confirms that the file is usable as settings. The id itself comes from the text,
// from the first line that starts with exactly `theme = `.
theme::ThemeTokens load_active_theme_in(const OptionalPath& config_dir) {
  if (!config_dir) return theme::default_theme_colors();
  auto bytes = read_file(*config_dir / "config.toml");
  // A file that is not read as settings names no theme either.
  if (!bytes || !*bytes || !parse_document(**bytes)) return theme::default_theme_colors();
  std::string_view text = **bytes;
  constexpr std::string_view kPrefix = "theme = ";
  std::size_t start = 0;
  // A start equal to the size is allowed: after a final newline one empty line remains, find and
  // substr both accept that position, and the break then ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(kPrefix)) {
      // For `theme = "dusk"` the prefix goes first, then outer white space, then the quotes,
      // leaving dusk. Trimming has to come before the quotes, which are looked for only at the
      // very ends.
      std::string_view id = trim_unicode_white_space(line.substr(kPrefix.size()));
      while (id.starts_with('"')) id.remove_prefix(1);
      while (id.ends_with('"')) id.remove_suffix(1);
      return theme::resolve_theme(id, config_dir);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return theme::default_theme_colors();
}

theme::ThemeTokens load_active_theme() {
  ensure_app_paths();
  return load_active_theme_in(app_paths().config_dir);
}

// Built-in ids come first in their own order, followed by the stems of the .toml files in the
// themes folder, in whatever order the directory yields them.
std::vector<std::string> list_themes_in(const OptionalPath& config_dir) {
  std::vector<std::string> themes(theme::kBuiltinThemeIds.begin(), theme::kBuiltinThemeIds.end());
  if (!config_dir) return themes;
  std::error_code error;
  std::filesystem::directory_iterator it(*config_dir / "themes", error);
  // A themes folder that is missing or cannot be opened is no failure; the built-in ids stand
  // alone.
  if (error) return themes;
  // Stepping with an error code avoids an exception, and the names gathered before a failed step
  // are still returned.
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    std::size_t dot = name.rfind('.');
    // "dusk.toml" gives dusk and "a.b.toml" gives a.b. A bare ".toml" has no stem and is skipped,
    // as is "dusk.TOML", since the comparison is case-sensitive.
    if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "toml") continue;
    std::string stem = name.substr(0, dot);
    // A file that shares its stem with a built-in theme adds no second entry.
    if (!is_valid_utf8(stem) || std::find(themes.begin(), themes.end(), stem) != themes.end()) continue;
    themes.push_back(std::move(stem));
  }
  return themes;
}

std::vector<std::string> list_themes() {
  ensure_app_paths();
  return list_themes_in(app_paths().config_dir);
}

}  // namespace velbrin::config
