#pragma once

// The program, arguments, folder and extra environment with which a terminal pane starts an
// agent or a shell, and the environment rules every launch shares.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/child_environment.h"
#include "projects/project_target.h"
#include "theme/tokens.h"

namespace velbrin::agent_launch {

struct LaunchCommand {
  std::string program;
  std::vector<std::string> args;
  std::optional<std::string> cwd;  // absent: the folder this process runs in
  os::EnvironmentMap env;          // laid over the child's environment
  friend bool operator==(const LaunchCommand&, const LaunchCommand&) = default;
};

// Where an agent session runs: a folder on this machine, in a WSL distribution or on an SSH host.
struct AgentLocation {
  std::string folder;
  projects::ProjectTarget target;
  friend bool operator==(const AgentLocation&, const AgentLocation&) = default;
};

using EnvPairs = std::vector<std::pair<std::string, std::string>>;
// None stands for an appearance that is not known: no colour hint is given.
using Appearance = std::optional<theme::ThemeAppearance>;

inline constexpr std::string_view kDisableAltScreenVar = "CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN";
inline constexpr std::string_view kColorFgBgVar = "COLORFGBG";

// "15;0" for dark, "0;15" for light.
std::optional<std::string> colorfgbg_value(Appearance appearance);

// Each pair in order, only where its key is not present yet.
void add_missing_env(os::EnvironmentMap& env, const std::optional<EnvPairs>& pairs);
// Sets the variable to "1" (replacing a value) when on.
void disable_claude_alt_screen(os::EnvironmentMap& env, bool on);
// COLORFGBG for the appearance, only where absent.
void add_colorfgbg(os::EnvironmentMap& env, Appearance appearance);

struct ProgramArgs {
  std::string program;
  std::vector<std::string> args;
  friend bool operator==(const ProgramArgs&, const ProgramArgs&) = default;
};

// Runs the program through "env" when it needs the inline-view switch or a colour value, for
// places where the variables cannot travel in the command's environment.
ProgramArgs agent_display_env(ProgramArgs command, bool claude_inline,
                              const std::optional<std::string>& colour);

// "wsl.exe -d <distribution> --cd <folder> -- program args…" (empty parts left out).
LaunchCommand wrap_in_wsl(std::string_view distribution, std::string_view folder, ProgramArgs command,
                          os::EnvironmentMap env);

}  // namespace velbrin::agent_launch
