/*
 * Reads boot settings from config.toml text by starting with a default-filled BootConfigKeys and
 * overwriting a field only when its key holds a usable value. The typed readers return nullopt for
 * a missing table, a missing key or another type, so one bad key leaves the others untouched.
 * Failures are not reported: the caller just sees defaults.
 */
#include "app_boot/boot_config_keys.h"

#include <toml++/toml.h>
#include <algorithm>

#include "base/toml_nesting.h"
#include "base/utf8.h"
#include "stores/store_file.h"

namespace velbrin::app_boot {
namespace {

// The value under table.key, where the table must be a TOML table.
const toml::node* value_at(const toml::table& document, std::string_view table, std::string_view key) {
  const toml::table* section = document.get_as<toml::table>(table);
  return section ? section->get(key) : nullptr;
}

// Types are not converted: `fullscreen = 1` is an integer node, so it gives nullopt and the
// default stays.
std::optional<bool> bool_at(const toml::table& document, std::string_view table, std::string_view key) {
  const toml::node* node = value_at(document, table, key);
  if (const auto* value = node ? node->as_boolean() : nullptr) return value->get();
  return std::nullopt;
}

std::optional<std::int64_t> integer_at(const toml::table& document, std::string_view table,
                                       std::string_view key) {
  const toml::node* node = value_at(document, table, key);
  if (const auto* value = node ? node->as_integer() : nullptr) return value->get();
  return std::nullopt;
}

}  // namespace

BootConfigKeys boot_config_keys_from_text(std::string_view text) {
  BootConfigKeys keys;
  // Both checks come before the parser, so it is given only valid UTF-8 that passed the nesting
  // check.
  if (!is_valid_utf8(text) || !check_toml_nesting(text)) return keys;
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error&) {
    return keys;
  }
  // Zero is accepted as a timeout of 0 ms, while -5 leaves the default of 2000.
  if (auto ms = integer_at(document, "shutdown", "timeout_ms"); ms && *ms >= 0) {
    keys.shutdown_timeout = std::chrono::milliseconds(*ms);
  }
  // A negative count read as unsigned is huge, so the cap turns it into the maximum.
  if (auto rows = integer_at(document, "terminal", "scrollback_rows")) {
    // For example, -1 becomes 18446744073709551615 and is cut to 50000, while 0 and 1200 are kept
    // as they are.
    keys.scrollback_rows = std::min(static_cast<std::uint64_t>(*rows), kMaxScrollbackRows);
  }
  if (auto on = bool_at(document, "claude", "fullscreen")) keys.claude_fullscreen = *on;
  if (auto on = bool_at(document, "codex", "fullscreen")) keys.codex_fullscreen = *on;
  if (auto keep = bool_at(document, "ui", "keep_agent_pane_on_exit")) keys.keep_agent_pane_on_exit = *keep;
  return keys;
}

BootConfigKeys load_boot_config_keys(const std::optional<std::filesystem::path>& config_dir) {
  if (!config_dir) return {};
  auto text = stores::read_text_file(*config_dir / "config.toml");
  // The result has two levels, an error and then an optional that may be empty; both cases end in
  // the defaults.
  if (!text || !*text) return {};
  return boot_config_keys_from_text(**text);
}

}  // namespace velbrin::app_boot
