#include "ssh_config/ssh_config_aliases.h"

#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
}  // namespace velbrin::ssh_config
