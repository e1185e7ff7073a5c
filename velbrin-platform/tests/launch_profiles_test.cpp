/*
 * Feeds TOML text to parse_launch_profiles and compares the resulting profiles and warnings with
 * hand-built values, then tests the id slugs, the lookup by id and the record of last use. Parsing
 * is lenient: a bad field costs a warning at most and falls back to its default, while a syntax
 * error gives no profiles and a single warning. The lookup and last-use tests build their profiles
 * directly and need no TOML.
 */
#include <gtest/gtest.h>

#include "launch_profiles/launch_profile.h"
#include "launch_profiles/profile_lookup.h"
#include "stores_test_support.h"

namespace velbrin::launch_profiles {
namespace {

namespace pt = profile_target;

std::string fixture(const std::string& name) {
  return stores::test::read_file(std::filesystem::path(VELBRIN_TEST_FIXTURES) / "launch_profiles" / name);
}

// Fields other than id and name keep their defaults, so an expected profile spells out just what
// differs from them.
LaunchProfile named(std::string id, std::string name) {
  LaunchProfile p;
  p.id = std::move(id);
  p.name = std::move(name);
  return p;
}

TEST(LaunchProfilesFile, ReadsEveryFieldOfTheFixture) {
  const LaunchProfiles loaded = parse_launch_profiles(fixture("profiles.toml"));

  LaunchProfile remote = named("remote-dev", "Remote dev");
  remote.icon = "server";
  remote.color = "#3366ff";
  remote.target = pt::Ssh{"build-box", "/srv/app", true, {"bastion"}, {"8080:localhost:8080"}, std::nullopt};
  remote.agent = ProfileAgent{ProfileAgentKind::ClaudeCode,
                              {"--verbose"},
                              false,
                              "mcp.json",
                              std::nullopt,
                              {{"A", "1"}},
                              "anthropic",
                              "opus"};
  remote.startup =
      ProfileStartup{{"git pull", "make"}, {{"down", 0.5, "htop"}, {"right", 0.35, std::nullopt}}};
  remote.shell = ProfileShell{"pwsh", {"-l"}};

  LaunchProfile distro = named("distro", "Distro");
  distro.target = pt::Wsl{"Debian", "~/src"};
  distro.agent.kind = ProfileAgentKind::Custom;
  distro.agent.command = "";  // an empty command passes

  LaunchProfile box = named("box", "Box");
  box.target = pt::Container{};
  box.shell = ProfileShell{"bash", {}};

  const std::vector<LaunchProfile> expected = {named("my-profile", "My Profile!"), remote, distro, box};
  EXPECT_EQ(loaded.profiles, expected);
  // Paths start inside the profile and do not say which profile they belong to. The bad elements
  // are left out of the values: the jump list keeps only "bastion" and the environment keeps only
  // A.
  const std::vector<ProfileWarning> warnings = {{"target.jump[1]", "expected string"},
                                                {"agent.env.B", "expected string"}};
  EXPECT_EQ(loaded.warnings, warnings);
}

TEST(LaunchProfilesFile, DefaultsOfAProfileWithOnlyAName) {
  const LaunchProfiles loaded = parse_launch_profiles("[[profile]]\nname = \"My Profile!\"\n");
  ASSERT_EQ(loaded.profiles.size(), 1u);
  const LaunchProfile& p = loaded.profiles[0];
  // Without an id key the id is the slug of the name: "My Profile!" becomes "my-profile".
  EXPECT_EQ(p.id, "my-profile");
  EXPECT_EQ(p.target, ProfileTarget(pt::Local{}));
  EXPECT_EQ(p.agent.kind, ProfileAgentKind::Shell);
  EXPECT_TRUE(p.agent.auto_resume);
  EXPECT_EQ(p.startup, ProfileStartup{});
  EXPECT_FALSE(p.shell);
  EXPECT_TRUE(loaded.warnings.empty());
}

struct WarningCase {
  const char* profile_body;  // the lines after a [[profile]] header
  std::vector<ProfileWarning> warnings;
};

TEST(LaunchProfilesFile, EachProblemGivesItsWarningAndTheDefault) {
  // Type names are case-sensitive, so "Local" is unknown. An unknown type stops the reading of the
  // target: docker with cwd = 5 reports the type but not the cwd. Two mistakes pass without a
  // warning: a target that is not a table and an unknown agent kind.
  const WarningCase cases[] = {
      {"target = { type = \"wsl\" }", {{"target.distro", "wsl target requires a non-empty distro"}}},
      {"target = { type = \"ssh\", host = \"\" }", {{"target.host", "ssh target requires a non-empty host"}}},
      {"target = { type = \"docker\", cwd = 5 }", {{"target.type", "unknown target type: docker"}}},
      {"target = { type = \"Local\" }", {{"target.type", "unknown target type: Local"}}},
      {"target = { type = 3 }", {{"target.type", "expected string"}}},
      {"target = \"local\"", {}},
      {"agent = { kind = \"codex\" }", {}},
      {"agent = { kind = \"custom\" }", {{"agent.command", "custom agent requires a command"}}},
      {"agent = { args = [\"-v\", 3, \"x\"] }", {{"agent.args[1]", "expected string"}}},
      {"agent = { args = \"-v\" }", {{"agent.args", "expected array"}}},
      {"agent = { env = \"A=1\" }", {{"agent.env", "expected inline table"}}},
      {"agent = { auto_resume = \"no\" }", {{"agent.auto_resume", "expected boolean"}}},
      {"startup = { splits = { dir = \"down\" } }", {{"startup.splits", "expected array"}}},
      {"startup = { splits = [ { dir = 1 } ] }", {{"startup.splits[0].dir", "expected string"}}},
      {"shell = { program = [] }", {{"shell.program", "expected string"}}},
      {"name = 4\nid = false\nicon = 1",
       {{"name", "expected string"}, {"id", "expected string"}, {"icon", "expected string"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile_body);
    const LaunchProfiles loaded = parse_launch_profiles(std::string("[[profile]]\n") + c.profile_body + "\n");
    ASSERT_EQ(loaded.profiles.size(), 1u);  // warnings never drop a profile
    // The comparison covers order and count as well, so an extra warning fails the case.
    EXPECT_EQ(loaded.warnings, c.warnings);
  }
}

TEST(LaunchProfilesFile, FallbackValuesAfterProblems) {
  const LaunchProfiles loaded = parse_launch_profiles(R"(
[[profile]]
name = "A"
target = { type = "docker", cwd = "/x" }
agent = { kind = "codex", args = ["-v", 3, "x"], auto_resume = "no", env = { A = "a", B = 1 } }
startup = { splits = [ { dir = "down" }, "x", { size = 1 } ] }
)");
  ASSERT_EQ(loaded.profiles.size(), 1u);
  const LaunchProfile& p = loaded.profiles[0];
  // The fallback is a plain local target; the cwd "/x" given beside the unknown type is not
  // carried over.
  EXPECT_EQ(p.target, ProfileTarget(pt::Local{}));
  EXPECT_EQ(p.agent.kind, ProfileAgentKind::Shell);
  // The bad element is dropped and the rest close up, while the warning's index 1 counts positions
  // in the source array.
  EXPECT_EQ(p.agent.args, (std::vector<std::string>{"-v", "x"}));
  EXPECT_TRUE(p.agent.auto_resume);
  EXPECT_EQ(p.agent.env, (std::map<std::string, std::string>{{"A", "a"}}));
  // Three source elements give two splits. The first lacks a size and gets 0.35, the string "x" is
  // dropped with a warning, and the third lacks a dir and gets "right". Its integer size 1 also
  // ends as 0.35, with no warning.
  const std::vector<StartupSplit> splits = {{"down", 0.35, std::nullopt}, {"right", 0.35, std::nullopt}};
  EXPECT_EQ(p.startup.splits, splits);
  // Warnings come in the order target, agent, startup, and within the agent args, auto_resume,
  // env. The unknown kind "codex" is missing here because it falls back to Shell silently.
  const std::vector<ProfileWarning> warnings = {{"target.type", "unknown target type: docker"},
                                                {"agent.args[1]", "expected string"},
                                                {"agent.auto_resume", "expected boolean"},
                                                {"agent.env.B", "expected string"},
                                                {"startup.splits[1]", "expected table"}};
  EXPECT_EQ(loaded.warnings, warnings);
}

TEST(LaunchProfilesFile, WholeFileCases) {
  struct Case {
    const char* text;
    std::size_t profiles;
    std::size_t warnings;
  };
  // Text without an array of tables named profile is not an error and gives two empty lists. Two
  // profiles with the same name are both kept without a warning, so ids need not be unique after
  // loading.
  const Case cases[] = {
      {"", 0, 0},
      {"[profile]\nname = \"one\"\n", 0, 0},             // a single table, not an array of tables
      {"profile = [1, \"x\", { name = \"a\" }]", 1, 0},  // non-table elements are skipped silently
      {"other = 1\n", 0, 0},
      {"[[profile]]\nname = \"a\"\n[[profile]]\nname = \"a\"\n", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const LaunchProfiles loaded = parse_launch_profiles(c.text);
    EXPECT_EQ(loaded.profiles.size(), c.profiles);
    EXPECT_EQ(loaded.warnings.size(), c.warnings);
  }
}

TEST(LaunchProfilesFile, ASyntaxErrorGivesOneWarningWithAnEmptyPath) {
  // A basic TOML string must close on its own line, so the newline makes the whole text invalid
  // and the profile begun above it is lost too.
  const LaunchProfiles loaded = parse_launch_profiles("[[profile]]\nname = \"unterminated\n");
  EXPECT_TRUE(loaded.profiles.empty());
  ASSERT_EQ(loaded.warnings.size(), 1u);
  EXPECT_EQ(loaded.warnings[0].path, "");
  EXPECT_TRUE(loaded.warnings[0].message.starts_with("toml parse failed: ")) << loaded.warnings[0].message;
  // The message must hold more than the prefix, that is, some detail from the parser.
  EXPECT_GT(loaded.warnings[0].message.size(), std::string_view("toml parse failed: ").size());
}

TEST(LaunchProfilesFile, ReloadReplacesBothLists) {
  LaunchProfiles loaded = parse_launch_profiles(fixture("profiles.toml"));
  ASSERT_FALSE(loaded.profiles.empty());
  // Broken text clears the profiles loaded earlier; a reload does not fall back to the last good
  // list.
  reload_launch_profiles(loaded, "not = [toml");
  EXPECT_TRUE(loaded.profiles.empty());
  EXPECT_EQ(loaded.warnings.size(), 1u);
  // Empty text is valid, so this reload must also remove the warning left by the one before.
  reload_launch_profiles(loaded, "");
  EXPECT_EQ(loaded, LaunchProfiles{});
}

TEST(SlugifyId, Cases) {
  // ASCII letters are lowercased, a run of other ASCII characters becomes one hyphen, and hyphens
  // at the ends are dropped: "  --Dev  Box--  " gives "dev-box", and "___" gives nothing. Bytes
  // above ASCII are kept, each read as a code point of its own and encoded again: C3 becomes C3 83
  // and A9 becomes C2 A9.
  const std::pair<std::string, std::string> cases[] = {
      {"My Profile!", "my-profile"},
      {"  --Dev  Box--  ", "dev-box"},
      {"Claude (Opus)", "claude-opus"},
      {"___", ""},
      {"", ""},
      {"a_b-c.d", "a-b-c-d"},
      {"X1 2y", "x1-2y"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9"},  // each byte of é becomes one character
      {"tab\there\x01", "tab-here"},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(slugify_id(name), id) << name;
}

TEST(LaunchProfileLookup, FindsTheFirstExactMatch) {
  // Duplicate and empty ids can both come out of loading, so the lookup has to define an answer
  // for them: the first match in list order wins.
  const std::vector<LaunchProfile> profiles = {named("dev", "first"), named("dev", "second"),
                                               named("", "blank")};
  ASSERT_NE(find_launch_profile(profiles, "dev"), nullptr);
  EXPECT_EQ(find_launch_profile(profiles, "dev")->name, "first");
  EXPECT_EQ(find_launch_profile(profiles, "Dev"), nullptr);
  EXPECT_EQ(find_launch_profile(profiles, "dev "), nullptr);
  // The lookup treats the empty id like any other, so a caller that must not accept it has to
  // check for itself, as record_profile_use does.
  ASSERT_NE(find_launch_profile(profiles, ""), nullptr);
  EXPECT_EQ(find_launch_profile(profiles, "")->name, "blank");
  EXPECT_EQ(find_launch_profile({}, "dev"), nullptr);
}

TEST(LaunchProfileLookup, RecordProfileUseOnlyForLoadedNonEmptyIds) {
  const std::vector<LaunchProfile> profiles = {named("dev", "Dev"), named("", "blank")};
  stores::MruMap mru = {{"gone", 5}};
  record_profile_use(profiles, mru, "dev", 100);
  record_profile_use(profiles, mru, "dev", 250);
  // The second use replaces the time 100 with 250 instead of adding an entry, and the entry for a
  // profile that is not loaded stays.
  EXPECT_EQ(mru, (stores::MruMap{{"gone", 5}, {"dev", 250}}));

  const stores::MruMap before = mru;
  record_profile_use(profiles, mru, "gone", 999);  // known to mru.txt, not loaded
  record_profile_use(profiles, mru, "", 999);      // a loaded profile has the empty id
  record_profile_use(profiles, mru, "Dev", 999);
  EXPECT_EQ(mru, before);
}

}  // namespace
}  // namespace velbrin::launch_profiles
