#include "agent_launch/agent_launch.h"

#include <gtest/gtest.h>

#include "remote/shell_quote.h"

namespace velbrin::agent_launch {
namespace {

using project_view::AgentKind;
using Args = std::vector<std::string>;

const HostEnvironment kNoHost{};

AgentLocation ssh_box(std::string folder) {
  return AgentLocation{std::move(folder), projects::target::Ssh{"box", "me", 2200}};
}

LaunchCommand ssh_launch(const std::string& script) {
  return LaunchCommand{"ssh",
                       {"-tt", "-o", "ServerAliveInterval=30", "-o", "ServerAliveCountMax=3", "-p", "2200",
                        "--", "me@box", "bash -ilc " + remote::shell_quote(script)},
                       std::nullopt,
                       {}};
}

struct LaunchCase {
  const char* name;
  AgentLaunchDescription description;
  std::optional<std::string> session_id;
  AgentCommandOptions options;
  LaunchCommand expected;
};
// Failures and test lists name the row, not its bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class BuildAgentLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(BuildAgentLaunch, BuildsTheExactCommand) {
  const LaunchCase& c = GetParam();
  EXPECT_EQ(build_agent_launch(c.description, c.session_id, c.options, kNoHost).value(), c.expected);
}

const AgentCommandOptions kPlain{};
const AgentCommandOptions kCodexInline{.claude_inline = false, .codex_inline = true, .appearance = {}};
const AgentCommandOptions kDark{
    .claude_inline = true, .codex_inline = false, .appearance = theme::ThemeAppearance::dark};

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildAgentLaunch,
    ::testing::Values(
        LaunchCase{"RecordedIdWinsOverTheGivenOneAndTheExtraArguments",
                   {AgentKind::ClaudeCode, std::nullopt, "recorded", Args{"--model", "x"}},
                   "given",
                   kPlain,
                   {"claude", {"--resume", "recorded"}, std::nullopt, {}}},
        LaunchCase{"GivenIdResumesWhenNoneIsRecorded",
                   {AgentKind::Codex, std::nullopt, std::nullopt, Args{"--model", "x"}},
                   "given",
                   kCodexInline,
                   {"codex", {"--no-alt-screen", "resume", "given"}, std::nullopt, {}}},
        LaunchCase{"EmptyGivenIdStartsAfreshWithTheExtraArguments",
                   {AgentKind::OpenCode, std::nullopt, std::nullopt, Args{"--model", "x"}},
                   "",
                   kPlain,
                   {"opencode", {"--model", "x"}, std::nullopt, {}}},
        LaunchCase{"NoIdAndNoExtraArgumentsStartsBare",
                   {AgentKind::Codex, std::nullopt, std::nullopt, std::nullopt},
                   std::nullopt,
                   kCodexInline,
                   {"codex", {"--no-alt-screen"}, std::nullopt, {}}},
        LaunchCase{
            "WslResumeKeepsTheLocationAndSettings",
            {AgentKind::OpenCode, AgentLocation{"/p", projects::target::Wsl{"Debian"}}, std::nullopt,
             std::nullopt},
            "s9",
            kDark,
            {"wsl.exe",
             {"-d", "Debian", "--cd", "/p", "--", "env", "COLORFGBG=15;0", "opencode", "--session", "s9"},
             std::nullopt,
             {}}},
        LaunchCase{
            "SshResumeReportsTheRemoteProcess",
            {AgentKind::ClaudeCode, ssh_box("~/w"), "abc", std::nullopt},
            std::nullopt,
            kDark,
            ssh_launch("cd ~/w && printf '\\033]777;VELBRIN_REMOTE_PID=%s\\033\\\\' \"$$\" && exec env "
                       "CLAUDE_CODE_DISABLE_ALTERNATE_SCREEN=1 'COLORFGBG=15;0' COLORTERM=truecolor claude "
                       "--resume abc")},
        LaunchCase{"SshFreshStartPassesTheExtraArguments",
                   {AgentKind::Codex, ssh_box("/srv/a b"), std::nullopt, Args{"--search", "it's"}},
                   std::nullopt,
                   kPlain,
                   ssh_launch("cd '/srv/a b' && exec env COLORTERM=truecolor codex --search 'it'\\''s'")}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

TEST(BuildAgentLaunchRefusal, AnOptionLikeSshHostIsAnError) {
  const AgentLaunchDescription description{
      AgentKind::Codex, AgentLocation{"", projects::target::Ssh{"-oProxyCommand=x", "", std::nullopt}},
      std::nullopt, std::nullopt};
  EXPECT_FALSE(build_agent_launch(description, "id", kPlain, kNoHost));
  EXPECT_FALSE(build_agent_launch(description, std::nullopt, kPlain, kNoHost));
}

}  // namespace
}  // namespace velbrin::agent_launch
