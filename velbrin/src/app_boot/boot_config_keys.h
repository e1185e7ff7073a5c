#pragma once

// The five keys of config.toml that boot reads itself, each with its own default.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace velbrin::app_boot {

inline constexpr std::uint64_t kMaxScrollbackRows = 50000;

struct BootConfigKeys {
  std::chrono::milliseconds shutdown_timeout{2000};
  std::uint64_t scrollback_rows = kMaxScrollbackRows;
  bool claude_fullscreen = false;
  bool codex_fullscreen = false;
  bool keep_agent_pane_on_exit = true;
  friend bool operator==(const BootConfigKeys&, const BootConfigKeys&) = default;
};

// The keys from a config.toml text; text that is not a TOML document gives every default, and
// a missing key, a value of another type or a negative timeout gives that key's default.
BootConfigKeys boot_config_keys_from_text(std::string_view text);

// config.toml of the configuration folder; no folder or an unreadable file gives the defaults.
BootConfigKeys load_boot_config_keys(const std::optional<std::filesystem::path>& config_dir);

}  // namespace velbrin::app_boot
