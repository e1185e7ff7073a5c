#include "agent_launch/agent_command.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "remote/ssh_command.h"

namespace velbrin::agent_launch {
namespace {

using project_view::AgentKind;

constexpr std::string_view kNoAltScreen = "--no-alt-screen";

void apply_codex_switch(std::vector<std::string>& args, bool codex_inline) {
  const bool present = std::find(args.begin(), args.end(), kNoAltScreen) != args.end();
  if (codex_inline && !present) args.insert(args.begin(), std::string(kNoAltScreen));
  if (!codex_inline) std::erase(args, kNoAltScreen);
}

LaunchCommand local_command(AgentKind kind, const AgentLocation* location, std::vector<std::string> args,
                            bool claude_inline, Appearance appearance,
                            const std::optional<EnvPairs>& extra_env, const HostEnvironment& host) {
  LaunchCommand command;
  command.program = resolve_agent_program(project_view::agent_program(kind), false, host);
  command.args = std::move(args);
  disable_claude_alt_screen(command.env, claude_inline);
  add_missing_env(command.env, extra_env);
  add_colorfgbg(command.env, appearance);
  if (location) command.cwd = resolve_launch_directory(location->folder, host);
  return command;
}

LaunchCommand wsl_command(AgentKind kind, const AgentLocation& location, const projects::target::Wsl& wsl,
                          std::vector<std::string> args, bool claude_inline, Appearance appearance,
                          const std::optional<EnvPairs>& extra_env) {
  os::EnvironmentMap env;
  add_missing_env(env, extra_env);
  std::optional<std::string> colour = colorfgbg_value(appearance);
  if (const auto given = env.find(kColorFgBgVar); given != env.end()) colour = given->second;
  ProgramArgs wrapped = agent_display_env({std::string(project_view::agent_program(kind)), std::move(args)},
                                          claude_inline, colour);
  return wrap_in_wsl(wsl.distro, location.folder, std::move(wrapped), std::move(env));
}

LaunchResult ssh_command(AgentKind kind, const AgentLocation& location, const projects::target::Ssh& ssh,
                         std::vector<std::string> args, bool claude_inline, Appearance appearance,
                         const std::optional<EnvPairs>& extra_env) {
  remote::SshTerminalTarget target;
  target.destination = trim_unicode_white_space(ssh.user).empty() ? ssh.host : ssh.user + "@" + ssh.host;
  target.port = ssh.port;
  os::EnvironmentMap env;
  disable_claude_alt_screen(env, claude_inline);
  add_missing_env(env, extra_env);
  add_colorfgbg(env, appearance);
  remote::RemoteLaunch launch;
  launch.cwd = location.folder;
  if (kind == AgentKind::ClaudeCode) launch.pre_commands.emplace_back(kRemotePidMarker);
  launch.program =
      remote::RemoteLaunch::Program{std::string(project_view::agent_program(kind)), std::move(args)};
  launch.env = std::map<std::string, std::string>(env.begin(), env.end());
  return ssh_launch_command(target, launch);
}

}  // namespace

LaunchResult ssh_launch_command(const remote::SshTerminalTarget& target, const remote::RemoteLaunch& launch) {
  auto command = remote::build_ssh_terminal_command(target, launch);
  if (!command) return fail(std::move(command.error()));
  return LaunchCommand{std::move(command->program), std::move(command->args), std::nullopt, {}};
}

LaunchResult build_agent_command(AgentKind kind, const std::optional<AgentLocation>& location,
                                 std::vector<std::string> args, const AgentCommandOptions& options,
                                 const std::optional<EnvPairs>& extra_env, const HostEnvironment& host) {
  if (kind == AgentKind::Codex) apply_codex_switch(args, options.codex_inline);
  const bool claude_inline = kind == AgentKind::ClaudeCode && options.claude_inline;
  if (!location) {
    return local_command(kind, nullptr, std::move(args), claude_inline, options.appearance, extra_env, host);
  }
  if (const auto* wsl = std::get_if<projects::target::Wsl>(&location->target)) {
    return wsl_command(kind, *location, *wsl, std::move(args), claude_inline, options.appearance, extra_env);
  }
  if (const auto* ssh = std::get_if<projects::target::Ssh>(&location->target)) {
    return ssh_command(kind, *location, *ssh, std::move(args), claude_inline, options.appearance, extra_env);
  }
  return local_command(kind, &*location, std::move(args), claude_inline, options.appearance, extra_env, host);
}

LaunchResult agent_resume_args(std::string_view session_id, AgentKind kind,
                               const std::optional<AgentLocation>& location,
                               const AgentCommandOptions& options, const HostEnvironment& host) {
  std::string flag;
  switch (kind) {
    case AgentKind::ClaudeCode:
      flag = "--resume";
      break;
    case AgentKind::Codex:
      flag = "resume";
      break;
    case AgentKind::OpenCode:
      flag = "--session";
      break;
  }
  return build_agent_command(kind, location, {std::move(flag), std::string(session_id)}, options,
                             std::nullopt, host);
}

}  // namespace velbrin::agent_launch
