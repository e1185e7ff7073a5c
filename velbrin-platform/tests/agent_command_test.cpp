#include "agent_launch/agent_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "remote/shell_quote.h"
#include "testing/temp_folder.h"

namespace velbrin::agent_launch {
namespace {

namespace fs = std::filesystem;
using project_view::AgentKind;
using testing_support::TempFolder;
using Args = std::vector<std::string>;

void make_program(const fs::path& path, bool executable = true) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

const AgentCommandOptions kPlain{};
const HostEnvironment kNoHost{};

LaunchCommand built(AgentKind kind, const std::optional<AgentLocation>& location, Args args,
                    const AgentCommandOptions& options, const std::optional<EnvPairs>& extra_env,
                    const HostEnvironment& host) {
  return build_agent_command(kind, location, std::move(args), options, extra_env, host).value();
}

LaunchCommand resumed(std::string_view id, AgentKind kind, const std::optional<AgentLocation>& location,
                      const AgentCommandOptions& options, const HostEnvironment& host) {
  return agent_resume_args(id, kind, location, options, host).value();
}

AgentLocation wsl(std::string distro, std::string folder) {
  return AgentLocation{std::move(folder), projects::target::Wsl{std::move(distro)}};
}
AgentLocation ssh(std::string host, std::string user, std::string folder,
                  std::optional<std::uint16_t> port = std::nullopt) {
  return AgentLocation{std::move(folder), projects::target::Ssh{std::move(host), std::move(user), port}};
}

TEST(ResolveAgentProgram, SearchesPathThenLocalBin) {
  TempFolder folder;
  const fs::path a = folder.path() / "a";
  const fs::path b = folder.path() / "b";
  fs::create_directories(a / "claude");  // a folder does not count
  make_program(b / "claude");
  make_program(a / "codex", false);  // not executable
  make_program(folder.path() / "home" / ".local" / "bin" / "codex");
  const HostEnvironment env{a.string() + "::" + b.string(), (folder.path() / "home").string()};
  EXPECT_EQ(resolve_agent_program("claude", false, env), (b / "claude").string());
  EXPECT_EQ(resolve_agent_program("codex", false, env), (folder.path() / "home/.local/bin/codex").string());
  EXPECT_EQ(resolve_agent_program("opencode", false, env), "opencode");
  EXPECT_EQ(resolve_agent_program("claude", true, env), "claude");
}

TEST(ResolveAgentProgram, NeverTakesTheCurrentFolderFromAnEmptyEntry) {
  TempFolder folder;
  make_program(folder.path() / "claude");
  const fs::path before = fs::current_path();
  fs::current_path(folder.path());
  const std::string found = resolve_agent_program("claude", false, HostEnvironment{":", std::nullopt});
  fs::current_path(before);
  EXPECT_EQ(found, "claude");
}

TEST(ResolveLaunchDirectory, ExpandsHomeAndFallsBack) {
  TempFolder folder;
  const std::string home = folder.path().string();
  fs::create_directories(folder.path() / "src" / "x");
  const HostEnvironment env{std::nullopt, home};
  EXPECT_EQ(resolve_launch_directory("~", env), home);
  EXPECT_EQ(resolve_launch_directory("~/src/x", env), home + "/src/x");
  EXPECT_EQ(resolve_launch_directory("~/missing", env), home);
  EXPECT_EQ(resolve_launch_directory(home + "/src", env), home + "/src");
  EXPECT_EQ(resolve_launch_directory("", env), std::nullopt);
  EXPECT_EQ(resolve_launch_directory("~", kNoHost), std::nullopt);
  EXPECT_EQ(resolve_launch_directory("/no/such/folder", kNoHost), std::nullopt);
}

TEST(BuildAgentCommand, CodexAltScreenSwitch) {
  AgentCommandOptions inline_on;
  inline_on.codex_inline = true;
  EXPECT_EQ(built(AgentKind::Codex, std::nullopt, {"-m", "x"}, inline_on, std::nullopt, kNoHost).args,
            (Args{"--no-alt-screen", "-m", "x"}));
  EXPECT_EQ(
      built(AgentKind::Codex, std::nullopt, {"-m", "--no-alt-screen"}, inline_on, std::nullopt, kNoHost).args,
      (Args{"-m", "--no-alt-screen"}));
  EXPECT_EQ(built(AgentKind::Codex, std::nullopt, {"--no-alt-screen", "-m", "--no-alt-screen"}, kPlain,
                  std::nullopt, kNoHost)
                .args,
            Args{"-m"});
  // Only Codex is touched.
  EXPECT_EQ(built(AgentKind::OpenCode, std::nullopt, {"--no-alt-screen"}, kPlain, std::nullopt, kNoHost).args,
            Args{"--no-alt-screen"});
}

TEST(BuildAgentCommand, LocalEnvironmentOrder) {
  TempFolder folder;
  AgentCommandOptions options;
  options.claude_inline = true;
  options.appearance = theme::ThemeAppearance::dark;
  const EnvPairs extra = {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}, {"A", "1"}, {"A", "2"}};
  const HostEnvironment host{std::nullopt, folder.path().string()};
  const LaunchCommand command = built(AgentKind::ClaudeCode, AgentLocation{"~", projects::target::Local{}},
                                      {"-c"}, options, extra, host);
  EXPECT_EQ(
      command,
      (LaunchCommand{"claude",
                     {"-c"},
                     folder.path().string(),
                     {{"A", "1"}, {"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "1"}, {"COLORFGBG", "15;0"}}}));
  options.claude_inline = false;
  const EnvPairs colour = {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}, {"COLORFGBG", "7;0"}};
  EXPECT_EQ(built(AgentKind::ClaudeCode, std::nullopt, {}, options, colour, host),
            (LaunchCommand{"claude",
                           {},
                           std::nullopt,
                           {{"CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN", "0"}, {"COLORFGBG", "7;0"}}}));
  // Codex never gets the Claude switch.
  options.claude_inline = true;
  EXPECT_EQ(built(AgentKind::Codex, std::nullopt, {}, options, std::nullopt, host).env,
            (os::EnvironmentMap{{"COLORFGBG", "15;0"}}));
}

TEST(BuildAgentCommand, WslWrapsInEnv) {
  AgentCommandOptions options;
  options.claude_inline = true;
  options.appearance = theme::ThemeAppearance::light;
  const EnvPairs extra = {{"COLORFGBG", "1;2"}, {"K", "v"}};
  EXPECT_EQ(built(AgentKind::ClaudeCode, wsl("Debian", "/home/me/p"), {"--x"}, options, extra, kNoHost),
            (LaunchCommand{"wsl.exe",
                           {"-d", "Debian", "--cd", "/home/me/p", "--", "env",
                            "CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN=1", "COLORFGBG=1;2", "claude", "--x"},
                           std::nullopt,
                           {{"COLORFGBG", "1;2"}, {"K", "v"}}}));
  EXPECT_EQ(built(AgentKind::OpenCode, wsl("", ""), {"a"}, kPlain, std::nullopt, kNoHost),
            (LaunchCommand{"wsl.exe", {"--", "opencode", "a"}, std::nullopt, {}}));
  options.claude_inline = false;
  EXPECT_EQ(built(AgentKind::Codex, wsl("U", "/p"), {}, options, std::nullopt, kNoHost).args,
            (Args{"-d", "U", "--cd", "/p", "--", "env", "COLORFGBG=0;15", "codex"}));
}

TEST(BuildAgentCommand, SshRunsALoginShellOnTheHost) {
  AgentCommandOptions options;
  options.claude_inline = true;
  options.appearance = theme::ThemeAppearance::dark;
  const LaunchCommand command = built(AgentKind::ClaudeCode, ssh("box", " me ", "~/w'x", 2222),
                                      Args{"--resume", "id"}, options, EnvPairs{{"Z", "z"}}, kNoHost);
  const std::string script =
      "cd ~/'w'\\''x' && printf '\\033]777;VELBRIN_REMOTE_PID=%s\\033\\\\' \"$$\" && exec env "
      "CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN=1 'COLORFGBG=15;0' COLORTERM=truecolor Z=z claude --resume id";
  EXPECT_EQ(command,
            (LaunchCommand{"ssh",
                           {"-tt", "-o", "ServerAliveInterval=30", "-o", "ServerAliveCountMax=3", "-p",
                            "2222", "--", " me @box", "bash -ilc " + remote::shell_quote(script)},
                           std::nullopt,
                           {}}));
  const LaunchCommand codex =
      built(AgentKind::Codex, ssh("box", "   ", ""), Args{}, kPlain, std::nullopt, kNoHost);
  EXPECT_EQ(codex.args.at(5), "--");
  EXPECT_EQ(codex.args.at(6), "box");
  EXPECT_EQ(codex.args.at(7), "bash -ilc " + remote::shell_quote("exec env COLORTERM=truecolor codex"));
  // A host that would read as an option of the SSH client is refused.
  EXPECT_FALSE(build_agent_command(AgentKind::Codex, ssh("-oProxyCommand=x", "", ""), {}, kPlain,
                                   std::nullopt, kNoHost));
}

TEST(AgentResumeArgs, PerAgentFlags) {
  AgentCommandOptions options;
  options.codex_inline = true;
  EXPECT_EQ(resumed("s1", AgentKind::ClaudeCode, std::nullopt, options, kNoHost).args,
            (Args{"--resume", "s1"}));
  EXPECT_EQ(resumed("s1", AgentKind::Codex, std::nullopt, options, kNoHost).args,
            (Args{"--no-alt-screen", "resume", "s1"}));
  EXPECT_EQ(resumed("s1", AgentKind::OpenCode, std::nullopt, options, kNoHost).args,
            (Args{"--session", "s1"}));
}

}  // namespace
}  // namespace velbrin::agent_launch
