#pragma once

// The Host aliases of the user's SSH configuration, for choosing where a remote agent runs.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velbrin::ssh_config {

struct SshConfigAlias {
  std::string name;
  std::optional<std::string> host_name;
  std::optional<std::string> user;
  std::optional<std::uint16_t> port;
  friend bool operator==(const SshConfigAlias&, const SshConfigAlias&) = default;
};

// The aliases of `config_file` and the files it includes, in file order. Host patterns with
// wildcards or negations name no single host and are left out; an alias named twice keeps its
// first entry. A missing or unreadable file adds nothing.
std::vector<SshConfigAlias> read_ssh_config_aliases(const std::filesystem::path& config_file);

// The aliases of ~/.ssh/config; empty when the home folder is unknown.
std::vector<SshConfigAlias> read_ssh_config_aliases();

// The aliases read once, when first asked for, however many jobs ask: one browsing session
// shares one, and a new session starts with a new one. Safe to share between threads.
class SshConfigReadOnce {
 public:
  using Reader = std::function<std::vector<SshConfigAlias>()>;
  explicit SshConfigReadOnce(Reader read = [] { return read_ssh_config_aliases(); });
  const std::vector<SshConfigAlias>& aliases();

 private:
  Reader read_;
  std::once_flag once_;
  std::vector<SshConfigAlias> aliases_;
};

}  // namespace velbrin::ssh_config
