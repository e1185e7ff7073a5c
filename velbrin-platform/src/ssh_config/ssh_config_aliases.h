#pragma once

// The Host aliases of the user's SSH configuration, for choosing where a remote agent runs,
// each with the host name, user, port and identity files that the SSH client itself takes for
// it: the first value given for the alias counts (identity files add up), whether under a Host
// line naming it, one whose patterns match it, under a Match line that matches it (judged on what
// it has taken so far; a command is never run), or before the first Host line.

#include <cstddef>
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
  std::optional<std::string> host_name;  // "%h" given as the alias, in lower case as the client uses it
  std::optional<std::string> user;
  std::optional<std::uint16_t> port;
  std::vector<std::string> identity_files;  // as written; none: the client's own defaults
  friend bool operator==(const SshConfigAlias&, const SshConfigAlias&) = default;
};

inline constexpr std::size_t kMaxAliases = 1000;

struct SshConfigRead {
  std::vector<SshConfigAlias> aliases;
  std::vector<std::string> notices;  // what was left out and why, one line each
};

// The aliases of `config_file` and the files it includes, in file order: the names of Host
// lines without wildcards or negations, each once. A missing file has none and no notice.
SshConfigRead read_ssh_config(const std::filesystem::path& config_file);

// The aliases of ~/.ssh/config (none when the home folder is unknown); notices are logged.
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
