/*
 * Turns an agent kind, an optional location and arguments into the command that starts the agent.
 * build_agent_command first settles the agent's own switches and then picks a builder by the
 * location's target: WSL, SSH or, for everything else, this machine. Each builder combines the
 * screen setting, the caller's extra variables and the colour hint in the form its target needs.
 * agent_resume_args only composes the arguments for resuming and goes through the same path, so
 * both kinds of launch follow the same rules.
 */
#include "agent_launch/agent_command.h"

#include <algorithm>

#include "agent_launch/ssh_command.h"
#include "base/unicode_text.h"

namespace velbrin::agent_launch {
namespace {

using project_view::AgentKind;

constexpr std::string_view kNoAltScreen = "--no-alt-screen";

// Makes the arguments agree with the setting, whatever the caller passed. Inline puts the switch
// in front unless it is already there, so {"resume", "abc"} becomes {"--no-alt-screen", "resume",
// "abc"}; otherwise every copy of it is removed.
void apply_codex_switch(std::vector<std::string>& args, bool codex_inline) {
  const bool present = std::find(args.begin(), args.end(), kNoAltScreen) != args.end();
  if (codex_inline && !present) args.insert(args.begin(), std::string(kNoAltScreen));
  if (!codex_inline) std::erase(args, kNoAltScreen);
}

LaunchCommand local_command(AgentKind kind, const AgentLocation* location, std::vector<std::string> args,
                            bool claude_inline, Appearance appearance,
                            const std::optional<EnvPairs>& extra_env, const HostEnvironment& host) {
  LaunchCommand command;
  // Only here is the program looked up through the host. The WSL and SSH builders pass the agent's
  // bare name, since a path found on this machine would mean nothing there.
  command.program = resolve_agent_program(project_view::agent_program(kind), false, host);
  command.args = std::move(args);
  disable_claude_alt_screen(command.env, claude_inline);
  add_missing_env(command.env, extra_env);
  add_colorfgbg(command.env, appearance);
  // Without a location cwd stays unset.
  if (location) command.cwd = resolve_launch_directory(location->folder, host);
  return command;
}

LaunchCommand wsl_command(AgentKind kind, const AgentLocation& location, const projects::target::Wsl& wsl,
                          std::vector<std::string> args, bool claude_inline, Appearance appearance,
                          const std::optional<EnvPairs>& extra_env) {
  os::EnvironmentMap env;
  add_missing_env(env, extra_env);
  std::optional<std::string> colour = colorfgbg_value(appearance);
  // A colour value among the caller's variables wins over the one derived from the appearance. It
  // has to be read out here because agent_display_env takes the colour as a separate argument.
  if (const auto given = env.find(kColorFgBgVar); given != env.end()) colour = given->second;
  ProgramArgs wrapped = agent_display_env({std::string(project_view::agent_program(kind)), std::move(args)},
                                          claude_inline, colour);
  return wrap_in_wsl(wsl.distro, location.folder, std::move(wrapped), std::move(env));
}

LaunchCommand ssh_command(AgentKind kind, const AgentLocation& location, const projects::target::Ssh& ssh,
                          std::vector<std::string> args, bool claude_inline, Appearance appearance,
                          const std::optional<EnvPairs>& extra_env) {
  SshLaunchTarget target;
  // A user made up only of white space counts as none: "ann" and "box" give "ann@box", while a
  // blank user gives just "box".
  target.destination = trim_unicode_white_space(ssh.user).empty() ? ssh.host : ssh.user + "@" + ssh.host;
  target.folder = location.folder;
  target.port = ssh.port;
  RemoteCommandSpec remote;
  remote.folder = location.folder;
  disable_claude_alt_screen(remote.env, claude_inline);
  add_missing_env(remote.env, extra_env);
  add_colorfgbg(remote.env, appearance);
  // Only Claude Code gets the marker, which matches the session tracker: of its variants, only
  // ClaudeSession looks for a remote pid in the output.
  if (kind == AgentKind::ClaudeCode) remote.prelude.push_back(remote_pid_marker());
  remote.program = ProgramArgs{std::string(project_view::agent_program(kind)), std::move(args)};
  return build_ssh_terminal_command(target, remote);
}

}  // namespace

LaunchCommand build_agent_command(AgentKind kind, const std::optional<AgentLocation>& location,
                                  std::vector<std::string> args, const AgentCommandOptions& options,
                                  const std::optional<EnvPairs>& extra_env, const HostEnvironment& host) {
  // Done before the target is chosen, so that local, WSL and SSH launches all get the same Codex
  // arguments.
  if (kind == AgentKind::Codex) apply_codex_switch(args, options.codex_inline);
  // Cleared for the other agents, which lets the builders pass the flag on without looking at the
  // kind again.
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
  // Any target that is neither WSL nor SSH runs on this machine, in the location's folder.
  return local_command(kind, &*location, std::move(args), claude_inline, options.appearance, extra_env, host);
}

// Each agent has its own way to resume: Codex takes a subcommand without dashes, the other two
// take an option. The id follows as an argument of its own, and no extra variables are passed.
LaunchCommand agent_resume_args(std::string_view session_id, AgentKind kind,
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
