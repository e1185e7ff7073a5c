/*
 * Checks how a launch profile becomes the command to start. The agent kind and shell settings
 * choose the program and its arguments, then the target decides whether these run directly, behind
 * wsl.exe or in a command sent over ssh. The environment is settled on the way, with extra
 * variables for Claude Code. A separate step, tested last, fills a provider's key, address and
 * model into a launch that does not set them itself.
 */
#include "agent_launch/profile_command.h"

#include <gtest/gtest.h>

#include "remote/shell_quote.h"
#include "remote/ssh_command.h"

namespace velbrin::agent_launch {
namespace {

namespace lp = launch_profiles;
using Args = std::vector<std::string>;

// Fixes the user's shell as /bin/zsh, so the expected commands do not depend on the machine that
// runs the tests.
const HostEnvironment kHost{std::nullopt, std::nullopt, "/bin/zsh"};

// Sets only the kind and the target. Tests change the other fields they are about, so an expected
// value that shows up without such a change comes from the builder.
lp::LaunchProfile profile(lp::ProfileAgentKind kind, lp::ProfileTarget target = lp::profile_target::Local{}) {
  lp::LaunchProfile p;
  p.agent.kind = kind;
  p.target = std::move(target);
  return p;
}

lp::ProfileShell shell(std::string program, Args args = {}) {
  return lp::ProfileShell{std::move(program), std::move(args)};
}

// Unwraps the result, so use it only for profiles that must build.
template <class... A>
LaunchCommand profile_command(A&&... args) {
  return build_profile_launch_command(std::forward<A>(args)...).value();
}

// Builds the expected value with the real ssh command builder. The SSH test then compares what is
// launched remotely and does not repeat the quoting and option rules.
LaunchCommand ssh_terminal(const remote::SshTerminalTarget& target, const remote::RemoteLaunch& launch) {
  return ssh_launch_command(target, launch).value();
}

TEST(ProfileProgramAndArgs, ShellsAndCustomCommands) {
  struct Case {
    const char* name;
    lp::LaunchProfile profile;
    // True in the remote rows. The local user's shell says nothing about the other machine, so a
    // missing program becomes "sh" there and not /bin/zsh.
    bool keep_bare;
    ProgramArgs expected;
  };
  lp::LaunchProfile pwsh = profile(lp::ProfileAgentKind::Shell);
  pwsh.shell = shell("PWSH", {"-NoProfile"});
  lp::LaunchProfile powershell = profile(lp::ProfileAgentKind::Shell);
  // The odd spelling matters: PowerShell is recognised whatever the case, but the name is passed
  // on as written.
  powershell.shell = shell("PowerShell.EXE");
  lp::LaunchProfile bash = profile(lp::ProfileAgentKind::Shell);
  bash.shell = shell("bash");
  lp::LaunchProfile empty_program = profile(lp::ProfileAgentKind::Shell);
  empty_program.shell = shell("", {"-l"});
  lp::LaunchProfile custom = profile(lp::ProfileAgentKind::Custom);
  custom.agent.args = {"--fast"};
  // Copied after the arguments were set, so it differs from "custom" only by having a command and
  // still carries "--fast".
  lp::LaunchProfile custom_command = custom;
  custom_command.agent.command = "my-agent";
  lp::LaunchProfile aider = profile(lp::ProfileAgentKind::Aider);
  aider.agent.args = {"--yes"};
  // "-NoLogo" is added only when PowerShell has no arguments of its own, so PWSH with "-NoProfile"
  // stays as it is. An empty program counts as missing, but its arguments survive: "" with "-l"
  // becomes "sh -l" remotely.
  const Case cases[] = {
      {"no shell locally: the user's shell", profile(lp::ProfileAgentKind::Shell), false, {"/bin/zsh", {}}},
      {"no shell remotely: sh", profile(lp::ProfileAgentKind::Shell), true, {"sh", {}}},
      {"pwsh with arguments", pwsh, false, {"PWSH", {"-NoProfile"}}},
      {"powershell without arguments gets -NoLogo", powershell, false, {"PowerShell.EXE", {"-NoLogo"}}},
      {"other shells stay as written", bash, false, {"bash", {}}},
      {"empty shell program remotely", empty_program, true, {"sh", {"-l"}}},
      {"custom without command locally", custom, false, {"/bin/zsh", {"--fast"}}},
      {"custom without command remotely", custom, true, {"sh", {"--fast"}}},
      {"custom command as written", custom_command, false, {"my-agent", {"--fast"}}},
      {"aider kept bare remotely", aider, true, {"aider", {"--yes"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(profile_program_and_args(c.profile, c.keep_bare, kHost), c.expected) << c.name;
}

TEST(BuildProfileLaunchCommand, LocalAndContainer) {
  lp::LaunchProfile claude = profile(lp::ProfileAgentKind::ClaudeCode);
  claude.agent.args = {"-c"};
  // The two variables follow opposite rules. The builder overrides the "0" with "1", while the
  // profile's COLORFGBG wins over the value the dark appearance would give.
  claude.agent.env = {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}, {"COLORFGBG", "1;2"}};
  const LaunchCommand local = profile_command(claude, true, theme::ThemeAppearance::dark, kHost);
  EXPECT_EQ(local, (LaunchCommand{"claude",
                                  {"-c"},
                                  std::nullopt,
                                  {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "1"}, {"COLORFGBG", "1;2"}}}));
  claude.target = lp::profile_target::Container{"image", "/src"};
  EXPECT_EQ(profile_command(claude, true, theme::ThemeAppearance::dark, kHost), local);
  // The same true flag adds nothing for OpenCode: the screen variable belongs to Claude Code.
  EXPECT_EQ(profile_command(profile(lp::ProfileAgentKind::OpenCode), true, std::nullopt, kHost).env,
            os::EnvironmentMap{});
}

TEST(BuildProfileLaunchCommand, WslKeepsTheProfileEnvironment) {
  lp::LaunchProfile claude =
      profile(lp::ProfileAgentKind::ClaudeCode, lp::profile_target::Wsl{"Debian", "/home/me"});
  claude.agent.env = {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}};
  // The variables appear in two places. Windows variables do not reach a WSL program unless WSLENV
  // names them, so "env" sets the final values, with the "1", inside the distribution. The wsl.exe
  // process itself keeps the profile's own "0". The light appearance supplies COLORFGBG here
  // because the profile has none.
  EXPECT_EQ(profile_command(claude, true, theme::ThemeAppearance::light, kHost),
            (LaunchCommand{"wsl.exe",
                           {"-d", "Debian", "--cd", "/home/me", "--", "env",
                            "CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN=1", "COLORFGBG=0;15", "claude"},
                           std::nullopt,
                           {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}}}));
  // Without a folder there is no "--cd", and without variables no "env". The shell is "sh", since
  // the host's /bin/zsh may not exist in the distribution.
  EXPECT_EQ(profile_command(profile(lp::ProfileAgentKind::Shell, lp::profile_target::Wsl{"U", {}}), false,
                            std::nullopt, kHost)
                .args,
            (Args{"-d", "U", "--", "sh"}));
}

TEST(BuildProfileLaunchCommand, SshPreludeAndLoginShell) {
  lp::profile_target::Ssh target{"me@box", "~/w", true, {"jump"}, {}, 22};
  lp::LaunchProfile claude = profile(lp::ProfileAgentKind::ClaudeCode, target);
  claude.startup.preflight = {"A", "B"};
  claude.agent.env = {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}};
  const remote::SshTerminalTarget ssh{"me@box", 22, true, {"jump"}, {}};
  // The process id marker comes after the profile's own preflight steps A and B, and the screen
  // variable again turns from "0" to "1".
  EXPECT_EQ(profile_command(claude, true, std::nullopt, kHost),
            ssh_terminal(ssh, remote::RemoteLaunch{"~/w",
                                                   {"A", "B", std::string(kRemotePidMarker)},
                                                   remote::RemoteLaunch::Program{"claude", {}},
                                                   {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "1"}}}));
  // Only the kind changes, which shows that the marker and the override depend on it: OpenCode
  // gets A and B alone and keeps its "0".
  lp::LaunchProfile opencode = claude;
  opencode.agent.kind = lp::ProfileAgentKind::OpenCode;
  EXPECT_EQ(profile_command(opencode, true, std::nullopt, kHost),
            ssh_terminal(ssh, remote::RemoteLaunch{"~/w",
                                                   {"A", "B"},
                                                   remote::RemoteLaunch::Program{"opencode", {}},
                                                   {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}}}));
  lp::LaunchProfile login = profile(lp::ProfileAgentKind::Shell, target);
  // The last argument is the whole remote command, so it is quoted once more for the bash that
  // receives it. That quoting keeps ${SHELL:-sh} and ~ from being expanded too early. The login
  // shell is then the remote user's own, or sh if SHELL is unset or empty, and a failing cd stops
  // before exec.
  EXPECT_EQ(profile_command(login, false, std::nullopt, kHost).args.back(),
            "bash -ilc " + remote::shell_quote("cd ~/w && exec env COLORTERM=truecolor \"${SHELL:-sh}\""));
}

TEST(ApplyProviderCredentials, PerAgentVariables) {
  const ProviderCredentials credentials{"sk-1", "https://api.test", "model-x"};
  // What is already set wins. The key stays "kept" and "--model other" keeps model-x out, so the
  // address is the only thing added.
  ProfileLaunchConfig claude{{"--model", "other"}, {{"ANTHROPIC_API_KEY", "kept"}}};
  apply_provider_credentials(claude, lp::ProfileAgentKind::ClaudeCode, credentials);
  EXPECT_EQ(claude, (ProfileLaunchConfig{
                        {"--model", "other"},
                        {{"ANTHROPIC_API_KEY", "kept"}, {"ANTHROPIC_BASE_URL", "https://api.test"}}}));
  ProfileLaunchConfig equals{{"--model=x"}, {}};
  apply_provider_credentials(equals, lp::ProfileAgentKind::ClaudeCode, ProviderCredentials{"", "", "m"});
  EXPECT_EQ(equals, (ProfileLaunchConfig{{"--model=x", "--model", "m"}, {}}));
  // OpenCode takes the key under Anthropic's name and the address under OpenAI's. The model is not
  // added to its arguments, although none was set.
  ProfileLaunchConfig opencode;
  apply_provider_credentials(opencode, lp::ProfileAgentKind::OpenCode, credentials);
  EXPECT_EQ(opencode.env, (std::map<std::string, std::string>{{"ANTHROPIC_API_KEY", "sk-1"},
                                                              {"OPENAI_BASE_URL", "https://api.test"}}));
  EXPECT_TRUE(opencode.args.empty());
  // Aider gets the key alone, as API_KEY; the address is not passed on.
  ProfileLaunchConfig aider;
  apply_provider_credentials(aider, lp::ProfileAgentKind::Aider, credentials);
  EXPECT_EQ(aider.env, (std::map<std::string, std::string>{{"API_KEY", "sk-1"}}));
}

}  // namespace
}  // namespace velbrin::agent_launch
