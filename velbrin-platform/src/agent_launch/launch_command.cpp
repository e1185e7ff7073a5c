/*
 * Holds the building blocks from which launch commands are put together: helpers that edit an
 * environment map in place, and two wrappers that put a program behind "env" or "wsl.exe". The
 * wrappers take the command by value and move its program and arguments to the end of the new
 * list, so their order is kept.
 */
#include "agent_launch/launch_command.h"

#include <fmt/format.h>

namespace velbrin::agent_launch {

std::optional<std::string> colorfgbg_value(Appearance appearance) {
  if (!appearance) return std::nullopt;
  return *appearance == theme::ThemeAppearance::light ? "0;15" : "15;0";
}

void add_missing_env(os::EnvironmentMap& env, const std::optional<EnvPairs>& pairs) {
  if (!pairs) return;
  // emplace leaves a present key alone, so among repeated names in the pairs the first one wins.
  for (const auto& [key, value] : *pairs) env.emplace(key, value);
}

void disable_claude_alt_screen(os::EnvironmentMap& env, bool on) {
  if (!on) return;
  // assign(count, char): g++ 12 misreads the length of a copied literal here.
  env.try_emplace(std::string(kDisableAltScreenVar)).first->second.assign(1, '1');
}

void add_colorfgbg(os::EnvironmentMap& env, Appearance appearance) {
  if (std::optional<std::string> value = colorfgbg_value(appearance)) {
    env.emplace(std::string(kColorFgBgVar), std::move(*value));
  }
}

ProgramArgs agent_display_env(ProgramArgs command, bool claude_inline,
                              const std::optional<std::string>& colour) {
  if (!claude_inline && !colour) return command;
  ProgramArgs wrapped{"env", {}};
  if (claude_inline) wrapped.args.push_back(fmt::format("{}=1", kDisableAltScreenVar));
  if (colour) wrapped.args.push_back(fmt::format("{}={}", kColorFgBgVar, *colour));
  // The program must follow the assignments, since env runs the first argument that is not one:
  // "claude" with the switch on becomes env CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN=1 claude.
  wrapped.args.push_back(std::move(command.program));
  for (std::string& arg : command.args) wrapped.args.push_back(std::move(arg));
  return wrapped;
}

LaunchCommand wrap_in_wsl(std::string_view distribution, std::string_view folder, ProgramArgs command,
                          os::EnvironmentMap env) {
  LaunchCommand wsl{.program = "wsl.exe", .args = {}, .cwd = std::nullopt, .env = std::move(env)};
  if (!distribution.empty()) {
    wsl.args.emplace_back("-d");
    wsl.args.emplace_back(distribution);
  }
  if (!folder.empty()) {
    wsl.args.emplace_back("--cd");
    wsl.args.emplace_back(folder);
  }
  // Ends the options of wsl.exe, so that the agent's own options after it reach the agent.
  wsl.args.emplace_back("--");
  wsl.args.push_back(std::move(command.program));
  for (std::string& arg : command.args) wsl.args.push_back(std::move(arg));
  return wsl;
}

}  // namespace velbrin::agent_launch
