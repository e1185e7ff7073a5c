#pragma once

// profiles.toml: the user's launch profiles (a shell or coding agent started locally, in WSL,
// on an SSH host or in a container, with startup commands and extra panes). Reading never
// fails: each problem becomes a warning and the reader goes on with the default.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "toml_fields/toml_fields.h"

namespace velbrin::launch_profiles {

using ProfileWarning = toml_fields::FieldProblem;

namespace profile_target {
struct Local {
  std::optional<std::string> cwd;
  friend bool operator==(const Local&, const Local&) = default;
};
struct Wsl {
  std::string distro;
  std::optional<std::string> cwd;
  friend bool operator==(const Wsl&, const Wsl&) = default;
};
struct Ssh {
  std::string host;
  std::optional<std::string> cwd;
  bool forward_agent = false;
  std::vector<std::string> jump;
  std::vector<std::string> forward;
  std::optional<std::uint16_t> port;  // never set from the file
  friend bool operator==(const Ssh&, const Ssh&) = default;
};
struct Container {
  std::optional<std::string> image;
  std::optional<std::string> cwd;
  friend bool operator==(const Container&, const Container&) = default;
};
}  // namespace profile_target

using ProfileTarget =
    std::variant<profile_target::Local, profile_target::Wsl, profile_target::Ssh, profile_target::Container>;

enum class ProfileAgentKind { ClaudeCode, OpenCode, Aider, Shell, Custom };

struct ProfileAgent {
  ProfileAgentKind kind = ProfileAgentKind::Shell;
  std::vector<std::string> args;
  bool auto_resume = true;
  std::optional<std::string> mcp_config;
  std::optional<std::string> command;
  std::map<std::string, std::string> env;
  std::optional<std::string> provider;
  std::optional<std::string> model;
  friend bool operator==(const ProfileAgent&, const ProfileAgent&) = default;
};

struct StartupSplit {
  std::string dir = "right";
  double size = 0.35;
  std::optional<std::string> run;
  friend bool operator==(const StartupSplit&, const StartupSplit&) = default;
};

struct ProfileStartup {
  std::vector<std::string> preflight;
  std::vector<StartupSplit> splits;
  friend bool operator==(const ProfileStartup&, const ProfileStartup&) = default;
};

struct ProfileShell {
  std::string program = "pwsh";
  std::vector<std::string> args;
  friend bool operator==(const ProfileShell&, const ProfileShell&) = default;
};

struct LaunchProfile {
  std::string id;
  std::string name;
  std::string icon;
  std::string color;
  ProfileTarget target;
  ProfileAgent agent;
  ProfileStartup startup;
  std::optional<ProfileShell> shell;
  friend bool operator==(const LaunchProfile&, const LaunchProfile&) = default;
};

struct LaunchProfiles {
  std::vector<LaunchProfile> profiles;  // file order
  std::vector<ProfileWarning> warnings;
  friend bool operator==(const LaunchProfiles&, const LaunchProfiles&) = default;
};

LaunchProfiles parse_launch_profiles(std::string_view text);

// Replaces both lists with what the text gives, even when it gives nothing.
void reload_launch_profiles(LaunchProfiles& loaded, std::string_view text);

// Lower-case ASCII letters and digits, other bytes of 128 or more as the character of that code
// point, separator runs as one "-"; no leading or trailing "-".
std::string slugify_id(std::string_view text);

}  // namespace velbrin::launch_profiles
