/*
 * Checks how host aliases are read from an SSH client configuration and turned into browse
 * targets. Most tests write files into a temporary home, read them with read_ssh_config and
 * compare two results: the aliases in order, and the notices that tell what was left out. Several
 * push a bound (line length, total size, files, folder entries, aliases) and expect the reading to
 * go on with what it has. The last two cover the shared single read and the filling in of a
 * target.
 */
#include "ssh_config/ssh_config_aliases.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <map>
#include <thread>

#include "ssh_config/alias_target.h"
#include "ssh_config/config_files.h"
#include "testing/temp_folder.h"

namespace velbrin::ssh_config {
namespace {

// Creates the folders above the file too. Binary mode keeps the bytes as given, which the tests
// with NUL bytes need.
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
        "Match user nobody-at-all\n"
        "  User root\n");
  const std::vector<SshConfigAlias> expected{
      {"build", "10.0.0.5", "ci", 2222},
      {"lab box", "10.0.0.5", "ci", 2222},
      {"spare", "other", std::nullopt, std::nullopt},
  };
  EXPECT_EQ(read_ssh_config(config).aliases, expected);
}

// The client would run the command; choosing a host never does, and such a block gives nothing.
TEST(SshConfigAliases, AMatchExecRunsNothingAndDoesNotApply) {
  testing_support::TempFolder home;
  const auto config = home.path() / ".ssh" / "config";
  const auto ran = home.path() / "ran";
  write(config, fmt::format("Host box\n"
                            "Match exec \"touch {0}\"\n"
                            "  User from-exec\n"
                            "Match !exec \"touch {0}\" all\n"
                            "  Port 2022\n",
                            ran.string()));
  // The missing port matters as much as the missing user: if the command that was not run simply
  // counted as false, "!exec" would be true and port 2022 would apply.
  const std::vector<SshConfigAlias> expected{{"box", std::nullopt, std::nullopt, std::nullopt}};
  EXPECT_EQ(read_ssh_config(config).aliases, expected);
  EXPECT_FALSE(std::filesystem::exists(ran));
}

// A pattern that would look through every folder below it ends once it has looked through the
// bound, says so, and keeps what it found and the lines after it.
TEST(SshConfigAliases, AnIncludeLooksThroughABoundedNumberOfFolderEntries) {
  testing_support::TempFolder home;
  const auto ssh = home.path() / ".ssh";
  write(ssh / "config", "Host before\nInclude wide/*/*/*.conf\nHost after\n  User after\n");
  // "a" sorts before "d000", so a search in name order meets this file well before the bound.
  write(ssh / "wide" / "a" / "a" / "found.conf", "Host found\n");
  // 160 times 130 makes 20800 inner folders, more than the 20000 entries the notice names.
  for (int outer = 0; outer < 160; ++outer) {
    for (int inner = 0; inner < 130; ++inner) {
      std::filesystem::create_directories(ssh / "wide" / fmt::format("d{:03}", outer) /
                                          fmt::format("e{:03}", inner));
    }
  }
  const SshConfigRead read = read_ssh_config(ssh / "config");
  std::vector<std::string> names;
  for (const SshConfigAlias& alias : read.aliases) names.push_back(alias.name);
  EXPECT_EQ(names, (std::vector<std::string>{"before", "found", "after"}));
  EXPECT_EQ(read.notices,
            (std::vector<std::string>{
                fmt::format("{} line 2: Include wide/*/*/*.conf is cut short: more than 20000 folder entries "
                            "are looked through",
                            (ssh / "config").string())}));
}

TEST(SshConfigAliases, IncludesAreReadInPlaceAndLoopsEnd) {
  testing_support::TempFolder home;
  const auto ssh = home.path() / ".ssh";
  write(ssh / "config", "Host first\nInclude conf.d/*.conf\nHost last\n");
  write(ssh / "conf.d" / "a.conf", "Host from-a\n  User a\n");
  // This file includes itself, and must still give its host once. Only the configuration's path is
  // handed over, and "~/.ssh" has to mean the folder it lies in.
  write(ssh / "conf.d" / "b.conf", "Host from-b\nInclude ~/.ssh/conf.d/b.conf\n");
  std::vector<std::string> names;
  for (const SshConfigAlias& alias : read_ssh_config(ssh / "config").aliases) names.push_back(alias.name);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "from-a", "from-b", "last"}));
}

TEST(SshConfigAliases, AMissingFileHasNoAliases) {
  testing_support::TempFolder home;
  const SshConfigRead read = read_ssh_config(home.path() / "absent");
  EXPECT_TRUE(read.aliases.empty());
  // Having no configuration is an ordinary state and not worth a notice.
  EXPECT_TRUE(read.notices.empty());
}

// Whatever the files hold, the reading ends, says what it left out, and keeps the rest.
TEST(SshConfigAliases, BadInputIsLeftOutWithANotice) {
  // The readable Host line in front shows that a binary file is dropped whole and not just from
  // its first odd byte. As 7919 is odd, each run of 256 steps yields every byte value once, NUL
  // included.
  std::string binary = "Host hidden\n";
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 7919 % 256);
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;  // under ~/.ssh; "config" is read
    std::vector<std::string> notices;          // "SSH/" stands for the ~/.ssh folder
    std::string fifo = {};                     // a FIFO of this name beside the files
    int empty_files = 0;                       // many/f0000, many/f0001, ... beside the files
  };
  // Two cases sit right at their bound. big.conf alone is kMaxConfigBytes long, so the bytes of
  // "config" put the total over it. With 1001 empty files, "config" counts as the first file read
  // and f0000 to f0998 as the other 999, so f0999 is the first one left out.
  const Case cases[] = {
      {"a line of 100 KB",
       {{"config", "Host before\n  User " + std::string(100 * 1024, 'x') + "\nHost after\n  User after\n"}},
       {"SSH/config line 2 is left out: it is longer than 16384 bytes"}},
      {"a Host line of 100 KB",
       {{"config", "Host before\nHost" + std::string(50 * 1024, ' ') + std::string(50 * 1024, 'h') +
                       "\nHost after\n  User after\n"}},
       {"SSH/config line 2 is left out: it is longer than 16384 bytes"}},
      {"an Include of the file itself, twice on one line",
       {{"config", "Host before\nInclude config ~/.ssh/config\nHost after\n  User after\n"}},
       {"SSH/config line 2: Include config is left out: SSH/config would include itself",
        "SSH/config line 2: Include ~/.ssh/config is left out: SSH/config would include itself"}},
      {"an Include loop through another file",
       {{"config", "Host before\nInclude loop.conf\nHost after\n  User after\n"},
        {"loop.conf", "Include config\n"}},
       {"SSH/loop.conf line 1: Include config is left out: SSH/config would include itself"}},
      {"an Include of a binary file",
       {{"config", "Host before\nInclude blob\nHost after\n  User after\n"}, {"blob", binary}},
       {"SSH/blob is left out: it is not a text file"}},
      {"an Include of a FIFO that nobody writes to",
       {{"config", "Host before\nInclude pipe\nHost after\n  User after\n"}},
       {"SSH/pipe is left out: SSH/pipe is not a regular file"},
       "pipe"},
      {"an Include past the size of any configuration",
       {{"config", "Host before\nInclude big.conf\nHost after\n  User after\n"},
        {"big.conf", std::string(kMaxConfigBytes, '\n')}},
       {"SSH/big.conf is left out: the configuration is over 1048576 bytes"}},
      {"an Include of more files than any configuration has",
       {{"config", "Host before\nInclude many/*\nHost after\n  User after\n"}},
       {"SSH/many/f0999 and the files after it are left out: more than 1000 files are read"},
       "",
       1001},
  };
  // The bad part always stands between these two hosts, so one list serves all cases: "before"
  // shows that earlier lines are kept, and "after" with its user that reading went on.
  const std::vector<SshConfigAlias> expected{{.name = "before"}, {.name = "after", .user = "after"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempFolder home;
    const auto ssh = home.path() / ".ssh";
    for (const auto& [name, text] : c.files) write(ssh / name, text);
    if (!c.fifo.empty()) {
      // Opening a FIFO to read normally waits for a writer, and none comes here, so a reader that
      // did not look at the file's type first would hang.
      ASSERT_EQ(::mkfifo((ssh / c.fifo).c_str(), 0600), 0);
    }
    for (int i = 0; i < c.empty_files; ++i) write(ssh / "many" / fmt::format("f{:04}", i), "");
    std::vector<std::string> notices;
    for (std::string notice : c.notices) {
      // Joining with an empty name leaves a slash at the end, so the folder replaces all four
      // characters of "SSH/".
      const std::string folder = (ssh / "").string();
      // The search goes on behind the inserted folder, so a temporary path that itself held "SSH/"
      // would not be replaced again and again.
      for (auto at = notice.find("SSH/"); at != std::string::npos;
           at = notice.find("SSH/", at + folder.size()))
        notice.replace(at, 4, folder);
      notices.push_back(std::move(notice));
    }
    const SshConfigRead read = read_ssh_config(ssh / "config");
    EXPECT_EQ(read.aliases, expected);
    EXPECT_EQ(read.notices, notices);
  }
}

TEST(SshConfigAliases, ABinaryConfigurationHasNoAliasesAndSaysWhy) {
  testing_support::TempFolder home;
  const auto config = home.path() / "config";
  // The length is given because the text holds a NUL, where it would otherwise end: 9 bytes for
  // the Host line and 3 after it.
  write(config, std::string("Host box\n\0\xff\xfe", 12));
  const SshConfigRead read = read_ssh_config(config);
  EXPECT_TRUE(read.aliases.empty());
  EXPECT_EQ(read.notices, std::vector<std::string>{config.string() + " is left out: it is not a text file"});
}

TEST(SshConfigAliases, TheFirstThousandAliasesAreOffered) {
  testing_support::TempFolder home;
  const auto config = home.path() / "config";
  std::string text;
  // Names h0 to h1000, so h999 is the thousandth and last one offered. The notice gives the full
  // 1001, so names past the bound are still counted.
  for (int i = 0; i < 1001; ++i) text += fmt::format("Host h{}\n", i);
  write(config, text);
  const SshConfigRead read = read_ssh_config(config);
  ASSERT_EQ(read.aliases.size(), 1000u);
  EXPECT_EQ(read.aliases.back().name, "h999");
  EXPECT_EQ(read.notices, std::vector<std::string>{config.string() +
                                                   " names 1001 host aliases; the first 1000 are offered"});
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
  // Joins the four jobs, so the count is read when they are done. The call after it must be
  // answered from the same read.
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
  // A port asked for wins over the alias's own, 2300 over 2200. An alias without a host name is
  // its own host, its user stays empty, and the port falls back to the default.
  const Case cases[] = {
      {{"box", "10.0.0.2", "dev", 2200}, std::nullopt, {"10.0.0.2", "dev", 2200}},
      {{"box", "10.0.0.2", "dev", 2200}, 2300, {"10.0.0.2", "dev", 2300}},
      {{"bare", {}, {}, {}}, std::nullopt, {"bare", "", sftp_browse::kDefaultSshPort}},
  };
  for (const Case& c : cases) EXPECT_EQ(alias_browse_target(c.alias, c.port), c.target) << c.alias.name;
}

}  // namespace
}  // namespace velbrin::ssh_config
