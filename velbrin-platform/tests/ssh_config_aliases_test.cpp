#include "ssh_config/ssh_config_aliases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "ssh_config/alias_target.h"
#include "testing/temp_folder.h"

namespace velbrin::ssh_config {
namespace {

void write(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SshConfigAliases, ConcreteHostsWithTheirFirstValues) {
  testing_support::TempFolder home;
  const auto config = home.path() / ".ssh" / "config";
  write(config,
        "# work machines\n"
        "Host build  \"lab box\"\n"
        "  HostName 10.0.0.5\n"
        "  User=ci\n"
        "  Port 2222\n"
        "  Port 22\n"
        "Host *.internal !bad gate?\n"
        "  User nobody\n"
        "host build spare\n"
        "  hostname other\n"
        "  PORT 70000\n"
        "Match user root\n"
        "  User root\n");
  const std::vector<SshConfigAlias> expected{
      {"build", "10.0.0.5", "ci", 2222},
      {"lab box", "10.0.0.5", "ci", 2222},
      {"spare", "other", std::nullopt, std::nullopt},
  };
  EXPECT_EQ(read_ssh_config_aliases(config), expected);
}

TEST(SshConfigAliases, IncludesAreReadInPlaceAndLoopsEnd) {
  testing_support::TempFolder home;
  const auto ssh = home.path() / ".ssh";
  write(ssh / "config", "Host first\nInclude conf.d/*.conf\nHost last\n");
  write(ssh / "conf.d" / "a.conf", "Host from-a\n  User a\n");
  write(ssh / "conf.d" / "b.conf", "Host from-b\nInclude ~/.ssh/conf.d/b.conf\n");
  std::vector<std::string> names;
  for (const SshConfigAlias& alias : read_ssh_config_aliases(ssh / "config")) names.push_back(alias.name);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "from-a", "from-b", "last"}));
}

TEST(SshConfigAliases, AMissingFileHasNoAliases) {
  testing_support::TempFolder home;
  EXPECT_TRUE(read_ssh_config_aliases(home.path() / "absent").empty());
}

TEST(SshConfigReadOnce, ManyJobsShareOneRead) {
  std::atomic<int> reads = 0;
  SshConfigReadOnce once([&reads] {
    ++reads;
    return std::vector<SshConfigAlias>{{.name = "box"}};
  });
  std::vector<std::jthread> jobs;
  for (int i = 0; i < 4; ++i)
    jobs.emplace_back([&once] { EXPECT_EQ(once.aliases(), std::vector<SshConfigAlias>{{.name = "box"}}); });
  jobs.clear();
  EXPECT_EQ(once.aliases().size(), 1u);
  EXPECT_EQ(reads, 1);
}

TEST(AliasBrowseTarget, TheConfigurationFillsWhatTheAliasLeavesOpen) {
  struct Case {
    SshConfigAlias alias;
    std::optional<std::uint16_t> port;
    sftp_browse::SshBrowseTarget target;
  };
  const Case cases[] = {
      {{"box", "10.0.0.2", "dev", 2200}, std::nullopt, {"10.0.0.2", "dev", 2200}},
      {{"box", "10.0.0.2", "dev", 2200}, 2300, {"10.0.0.2", "dev", 2300}},
      {{"bare", {}, {}, {}}, std::nullopt, {"bare", "", sftp_browse::kDefaultSshPort}},
  };
  for (const Case& c : cases) EXPECT_EQ(alias_browse_target(c.alias, c.port), c.target) << c.alias.name;
}

}  // namespace
}  // namespace velbrin::ssh_config
