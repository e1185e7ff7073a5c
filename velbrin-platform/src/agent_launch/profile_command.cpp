/*
 * Turns a launch profile into the command a terminal starts, according to the profile's target.
 * build_profile_launch_command picks the branch: local and container targets start the program
 * directly, WSL wraps it in wsl.exe, and SSH passes a RemoteLaunch to ssh_launch_command. The
 * program comes from profile_program_and_args, with keep_bare true where it runs on another system
 * and a path found here would mean nothing. apply_provider_credentials is a separate step that
 * fills gaps in a ProfileLaunchConfig.
 */
#include "agent_launch/profile_command.h"

#include <algorithm>

namespace velbrin::agent_launch {
namespace {

namespace lp = launch_profiles;
namespace target = lp::profile_target;

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

ProgramArgs shell_program(const lp::LaunchProfile& profile, bool keep_bare, const HostEnvironment& host) {
  ProgramArgs command{profile.shell ? profile.shell->program : std::string(),
                      profile.shell ? profile.shell->args : std::vector<std::string>{}};
  // The user's shell is known for this machine only; elsewhere "sh" stands in. Arguments given
  // without a program are kept and go to the substitute.
  if (command.program.empty()) command.program = keep_bare ? "sh" : user_shell(host);
  // PowerShell prints its banner unless asked not to.
  const bool powershell = equals_ignoring_ascii_case(command.program, "pwsh") ||
                          equals_ignoring_ascii_case(command.program, "powershell.exe");
  // Any argument of the profile's own suppresses the switch, so a chosen command line is passed on
  // as written.
  if (!keep_bare && command.args.empty() && powershell) command.args.emplace_back("-NoLogo");
  return command;
}

// None means that the kind has no fixed program: the caller then takes the profile's own command
// or a shell.
std::optional<std::string_view> agent_program_name(lp::ProfileAgentKind kind) {
  switch (kind) {
    case lp::ProfileAgentKind::ClaudeCode:
      return "claude";
    case lp::ProfileAgentKind::OpenCode:
      return "opencode";
    case lp::ProfileAgentKind::Aider:
      return "aider";
    case lp::ProfileAgentKind::Shell:
    case lp::ProfileAgentKind::Custom:
      return std::nullopt;
  }
  return std::nullopt;
}

LaunchCommand local_profile_command(const lp::LaunchProfile& profile,
                                    const std::optional<std::string>& folder, bool claude_flag,
                                    Appearance appearance, const HostEnvironment& host) {
  ProgramArgs command = profile_program_and_args(profile, false, host);
  LaunchCommand launch{std::move(command.program), std::move(command.args), std::nullopt,
                       os::EnvironmentMap(profile.agent.env.begin(), profile.agent.env.end())};
  // An empty folder resolves to none, so cwd stays absent and the child starts in the folder this
  // process runs in.
  if (folder) launch.cwd = resolve_launch_directory(*folder, host);
  // The two steps treat the profile's variables differently: the inline switch replaces a value
  // given there, while the colour hint gives way to one.
  disable_claude_alt_screen(launch.env, claude_flag);
  add_colorfgbg(launch.env, appearance);
  return launch;
}

LaunchResult ssh_profile_command(const lp::LaunchProfile& profile, const target::Ssh& ssh, bool claude_flag,
                                 Appearance appearance, const HostEnvironment& host) {
  os::EnvironmentMap env(profile.agent.env.begin(), profile.agent.env.end());
  disable_claude_alt_screen(env, claude_flag);
  add_colorfgbg(env, appearance);
  remote::RemoteLaunch launch;
  launch.cwd = ssh.cwd.value_or("");
  launch.env = std::map<std::string, std::string>(env.begin(), env.end());
  launch.pre_commands = profile.startup.preflight;
  // Among the tracker's states ClaudeSession alone has a place for a remote process id, so the
  // marker is added for Claude Code and no other kind. It goes after the profile's preflight
  // commands.
  if (profile.agent.kind == lp::ProfileAgentKind::ClaudeCode)
    launch.pre_commands.emplace_back(kRemotePidMarker);
  // A plain shell profile that names no shell leaves the program unset. Going through
  // shell_program would turn it into an explicit "sh".
  if (profile.agent.kind != lp::ProfileAgentKind::Shell || profile.shell) {
    ProgramArgs command = profile_program_and_args(profile, true, host);
    launch.program = remote::RemoteLaunch::Program{std::move(command.program), std::move(command.args)};
  }
  const remote::SshTerminalTarget target{ssh.host, ssh.port, ssh.forward_agent, ssh.jump, ssh.forward};
  return ssh_launch_command(target, launch);
}

}  // namespace

// The order of the cases matters: agents with a known name first, then the custom command, and
// what remains is a shell. The known agents ignore the profile's command field.
ProgramArgs profile_program_and_args(const lp::LaunchProfile& profile, bool keep_bare,
                                     const HostEnvironment& host) {
  if (const std::optional<std::string_view> name = agent_program_name(profile.agent.kind)) {
    return {resolve_agent_program(*name, keep_bare, host), profile.agent.args};
  }
  if (profile.agent.kind == lp::ProfileAgentKind::Custom) {
    std::string program = profile.agent.command.value_or(keep_bare ? "sh" : user_shell(host));
    return {std::move(program), profile.agent.args};
  }
  return shell_program(profile, keep_bare, host);
}

LaunchResult build_profile_launch_command(const lp::LaunchProfile& profile, bool claude_inline,
                                          Appearance appearance, const HostEnvironment& host) {
  // Computed once for all targets, so that the inline view asked for in general never sets
  // Claude's variable for another agent.
  const bool claude_flag = claude_inline && profile.agent.kind == lp::ProfileAgentKind::ClaudeCode;
  if (const auto* local = std::get_if<target::Local>(&profile.target)) {
    return local_profile_command(profile, local->cwd.value_or(""), claude_flag, appearance, host);
  }
  // No folder is passed, so the launch has no cwd of its own.
  if (std::holds_alternative<target::Container>(profile.target)) {
    return local_profile_command(profile, std::nullopt, claude_flag, appearance, host);
  }
  if (const auto* wsl = std::get_if<target::Wsl>(&profile.target)) {
    os::EnvironmentMap env(profile.agent.env.begin(), profile.agent.env.end());
    std::optional<std::string> colour = colorfgbg_value(appearance);
    // The colour travels as an argument of "env", which would override a value from the
    // surrounding environment. Taking the profile's value here keeps its precedence, as
    // add_colorfgbg does for the other targets.
    if (const auto given = env.find(kColorFgBgVar); given != env.end()) colour = given->second;
    ProgramArgs wrapped =
        agent_display_env(profile_program_and_args(profile, true, host), claude_flag, colour);
    // The profile's variables are set on the wsl.exe process; the inline switch and the colour are
    // in the arguments.
    return wrap_in_wsl(wsl->distro, wsl->cwd.value_or(""), std::move(wrapped), std::move(env));
  }
  return ssh_profile_command(profile, std::get<target::Ssh>(profile.target), claude_flag, appearance, host);
}

void apply_provider_credentials(ProfileLaunchConfig& config, lp::ProfileAgentKind kind,
                                const ProviderCredentials& credentials) {
  auto add = [&](std::string_view key, const std::string& value) {
    // An empty credential sets nothing, and a variable the profile already has keeps its value, so
    // credentials fill gaps only.
    if (!value.empty()) config.env.try_emplace(std::string(key), value);
  };
  switch (kind) {
    case lp::ProfileAgentKind::ClaudeCode:
      add("ANTHROPIC_API_KEY", credentials.api_key);
      add("ANTHROPIC_BASE_URL", credentials.base_url);
      // A model chosen in the profile's arguments takes precedence; adding a second "--model"
      // would compete with it.
      if (!credentials.model.empty() &&
          std::find(config.args.begin(), config.args.end(), "--model") == config.args.end()) {
        config.args.emplace_back("--model");
        config.args.push_back(credentials.model);
      }
      break;
    // The variable names match provider_variables in the preset launch, and the credentials' model
    // is not passed on for this kind.
    case lp::ProfileAgentKind::OpenCode:
      add("ANTHROPIC_API_KEY", credentials.api_key);
      add("OPENAI_BASE_URL", credentials.base_url);
      break;
    case lp::ProfileAgentKind::Aider:
    case lp::ProfileAgentKind::Shell:
    case lp::ProfileAgentKind::Custom:
      add("API_KEY", credentials.api_key);
      break;
  }
}

}  // namespace velbrin::agent_launch
