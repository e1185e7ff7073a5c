#include "ssh_config/ssh_config_aliases.h"

#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "base/log.h"
#include "base/overloaded.h"
#include "sftp_browse/sftp_session.h"
#include "ssh_config/config_files.h"
#include "ssh_config/host_patterns.h"
#include "ssh_config/match_criteria.h"
#include "textutil/utf32.h"

namespace velbrin::ssh_config {
namespace {

// A number, with the sign the client's number reading allows, or a TCP service name.
std::optional<std::uint16_t> port_of(const std::string& text) {
  const std::string_view digits = text.starts_with('+') ? std::string_view(text).substr(1) : text;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (!digits.empty() && error == std::errc{} && end == digits.data() + digits.size()) {
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
  }
  servent entry{};
  servent* found = nullptr;
  std::array<char, 4096> buffer{};
  if (::getservbyname_r(text.c_str(), "tcp", &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
    return std::nullopt;
  const auto port = ntohs(static_cast<std::uint16_t>(found->s_port));
  if (port == 0) return std::nullopt;
  return port;
}

std::string local_user_name() {
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return found->pw_name;
}

// The client's reading of HostName: "%h" is the alias, "%%" one "%".
std::string host_name_of(std::string_view value, std::string_view alias) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 1 < value.size() && (value[i + 1] == 'h' || value[i + 1] == '%')) {
      out += value[++i] == 'h' ? alias : "%";
    } else {
      out += value[i];
    }
  }
  return textutil::ascii_lower(out);
}

void take_setting(const SettingLine& setting, SshConfigAlias& alias) {
  if (setting.keyword == "hostname" && !alias.host_name) {
    alias.host_name = host_name_of(setting.value, alias.name);
  } else if (setting.keyword == "user" && !alias.user) {
    alias.user = setting.value;
  } else if (setting.keyword == "port" && !alias.port) {
    alias.port = port_of(setting.value);
  } else if (setting.keyword == "identityfile" &&
             std::ranges::find(alias.identity_files, setting.value) == alias.identity_files.end()) {
    alias.identity_files.push_back(setting.value);
  }
}

// A Match line is judged on what the alias has taken so far, as the client judges it.
bool match_applies_to(const MatchLine& match, const SshConfigAlias& alias, std::string_view local_user) {
  return match_applies(match.words, {.host = alias.host_name ? *alias.host_name : alias.name,
                                     .original_host = alias.name,
                                     .user = alias.user ? std::string_view(*alias.user) : local_user,
                                     .local_user = local_user});
}

// An included file starts in the block that includes it and cannot reach past it: a block
// that does not apply gives the alias nothing of what it includes.
void apply_entries(const std::vector<ConfigEntry>& entries, SshConfigAlias& alias,
                   std::string_view local_user) {
  bool applies = true;
  for (const ConfigEntry& entry : entries) {
    std::visit(Overloaded{
                   [&](const HostLine& host) { applies = host_patterns_match(host.patterns, alias.name); },
                   [&](const MatchLine& match) { applies = match_applies_to(match, alias, local_user); },
                   [&](const SettingLine& setting) {
                     if (applies) take_setting(setting, alias);
                   },
                   [&](const IncludedFile& included) {
                     if (applies) apply_entries(included.entries, alias, local_user);
                   },
               },
               entry.line);
  }
}

void collect_names(const std::vector<ConfigEntry>& entries, std::vector<std::string>& names) {
  for (const ConfigEntry& entry : entries) {
    if (const auto* host = std::get_if<HostLine>(&entry.line)) {
      for (const std::string& pattern : host->patterns) {
        if (is_concrete_host(pattern) && std::ranges::find(names, pattern) == names.end()) {
          names.push_back(pattern);
        }
      }
    } else if (const auto* included = std::get_if<IncludedFile>(&entry.line)) {
      collect_names(included->entries, names);
    }
  }
}

}  // namespace

SshConfigRead read_ssh_config(const std::filesystem::path& config_file) {
  ConfigFiles files = read_config_files(config_file);
  std::vector<std::string> names;
  collect_names(files.entries, names);
  SshConfigRead out{.notices = std::move(files.notices)};
  if (names.size() > kMaxAliases) {
    out.notices.push_back(fmt::format("{} names {} host aliases; the first {} are offered",
                                      config_file.string(), names.size(), kMaxAliases));
    names.resize(kMaxAliases);
  }
  const std::string local_user = local_user_name();
  for (std::string& name : names) {
    SshConfigAlias alias{.name = std::move(name)};
    apply_entries(files.entries, alias, local_user);
    out.aliases.push_back(std::move(alias));
  }
  return out;
}

std::vector<SshConfigAlias> read_ssh_config_aliases() {
  const auto ssh_folder = sftp_browse::user_ssh_folder();
  if (!ssh_folder) return {};
  SshConfigRead read = read_ssh_config(*ssh_folder / "config");
  for (const std::string& notice : read.notices) log::info(log::kPlatform, "SSH configuration: {}", notice);
  return std::move(read.aliases);
}

SshConfigReadOnce::SshConfigReadOnce(Reader read) : read_(std::move(read)) {}

const std::vector<SshConfigAlias>& SshConfigReadOnce::aliases() {
  std::call_once(once_, [this] { aliases_ = read_(); });
  return aliases_;
}

}  // namespace velbrin::ssh_config
