/*
 * Tests the projects.toml reader, the catalog validator, the error texts and the location key in
 * memory, with fixtures as the only files read. Parsing tests feed TOML text to
 * parse_project_catalog and compare the resulting hosts and projects, or the sentence that
 * catalog_error_text makes of the error. Validation tests skip the parser and build a
 * ProjectCatalog by hand, so that chosen rules can be broken and their order seen. The bounds
 * tests generate catalogs sized from kMaxCatalogHosts and kMaxCatalogProjects, and so follow those
 * constants when they change.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "projects/catalog.h"

namespace velbrin::projects {
namespace {

namespace ce = catalog_error;

// Returns an empty string when the file cannot be opened, so a misspelt fixture name shows up
// later, as a wrong number of hosts or projects.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VELBRIN_TEST_FIXTURES) + "/projects/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Hosts made here share one address and user, with no port. The validator accepts that: the last
// bounds test passes with a full list of them, told apart by ID alone.
CatalogHost direct_host(std::string id, std::string name = "Host") {
  return CatalogHost{std::move(id), std::move(name), connection::Direct{"h.example", "me", std::nullopt}};
}

// The ID is copied rather than moved because the name is built from it afterwards; braces evaluate
// left to right, so a move would leave the name without its ID.
CatalogProject local_project(std::string id, std::string path) {
  return CatalogProject{catalog_target::Local{}, id, "Name " + id, std::move(path)};
}

// Whitespace alone counts as an empty file, but a comment is already content, and content without
// a version key is taken as version 1.
TEST(ProjectCatalogParse, BlankCommentAndVersionOnly) {
  auto blank = parse_project_catalog("  \n\t\n");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->source, CatalogSource::Empty);
  auto comment = parse_project_catalog("# nothing yet\n");
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->source, CatalogSource::Version1);
  // The version is 2 although the text was read as version 1: `source` records what was read,
  // `version` the form the catalog has in memory.
  EXPECT_EQ(comment->version, 2u);
  auto version_only = parse_project_catalog("version = 2\n");
  ASSERT_TRUE(version_only);
  EXPECT_EQ(version_only->source, CatalogSource::Version2);
  EXPECT_TRUE(version_only->projects.empty());
}

TEST(ProjectCatalogParse, VersionTwoFixture) {
  auto catalog = parse_project_catalog(fixture("v2_commented.toml"));
  // The streamed text is evaluated only when the assertion fails, so error() is not called on a
  // catalog that loaded.
  ASSERT_TRUE(catalog) << catalog_error_text(catalog.error());
  ASSERT_EQ(catalog->ssh_hosts.size(), 1u);
  EXPECT_EQ(catalog->ssh_hosts[0],
            (CatalogHost{"box", "Build box", connection::Direct{"build.example", "me", {}}}));
  ASSERT_EQ(catalog->projects.size(), 2u);
  EXPECT_EQ(catalog->projects[0], (CatalogProject{catalog_target::Ssh{"box"}, "site", "Site", "/srv/site"}));
  EXPECT_EQ(catalog->projects[1].target, CatalogTarget(catalog_target::Local{}));
}

// The texts matter as much as the refusals, so the cases compare the finished sentence and not the
// error type. Problems found while reading TOML start with "invalid projects.toml: ", while rules
// about a host or project name the entry by its ID.
TEST(ProjectCatalogParse, ErrorsAndTheirTexts) {
  struct Case {
    std::string text;
    std::string message;  // whole message, or a prefix when `prefix` is set
    // Set for the TOML reading errors, where only the start of the message is pinned and the
    // detail after it may vary.
    bool prefix = false;
  };
  // Ends inside an open [[ssh_host]] table, so the keys a case appends become that host's
  // connection.
  const std::string host = "version = 2\n[[ssh_host]]\nid = \"h\"\nname = \"H\"\n";
  // An explicit version 1 is refused, since version 1 files carry no version key. Port 0 fits the
  // integer type and fails as a connection, while 65536 is one past the 16-bit maximum and already
  // fails as TOML. A local project may not have a distro key even when it is empty, and a blank
  // host_id is an invalid target, not a missing host. "Local" with a capital fails in both
  // versions, but only version 2 names the project.
  const Case cases[] = {
      {"version = 1\n", "unsupported projects.toml version 1"},
      {"version = 3\n", "unsupported projects.toml version 3"},
      {"version = \"2\"\n", "invalid projects.toml: invalid type: string \"2\", expected u32", true},
      {"version = 2\n[[ssh_host]]\nid = \"h\"\n", "invalid projects.toml: missing field `name`", true},
      {"version = [\n", "invalid projects.toml: ", true},
      {host + "ssh_alias = \"a\"\nuser = \"u\"\n", "SSH host 'h' has an invalid connection definition"},
      {host + "hostname = \"x\"\nuser = \"  \"\n", "SSH host 'h' has an invalid connection definition"},
      {host + "ssh_alias = \"a\"\nport = 0\n", "SSH host 'h' has an invalid connection definition"},
      {host + "ssh_alias = \"a\"\nport = 65536\n", "invalid projects.toml: invalid value: integer `65536`",
       true},
      {"version = 2\n[[project]]\nid = \"p\"\nname = \"P\"\npath = \"/p\"\ntarget = \"Local\"\n",
       "project 'p' has invalid target 'Local'"},
      {"version = 2\n[[project]]\nid = \"p\"\nname = \"P\"\npath = \"/p\"\ntarget = \"local\"\ndistro = "
       "\"\"\n",
       "project 'p' has invalid target 'local'"},
      {"version = 2\n[[project]]\nid = \"p\"\nname = \"P\"\npath = \"/p\"\ntarget = \"ssh\"\nhost_id = \" "
       "\"\n",
       "project 'p' has invalid target 'ssh'"},
      {"version = 2\n[[project]]\nid = \"p\"\nname = \"P\"\npath = \"/p\"\ntarget = \"ssh\"\nhost_id = "
       "\"gone\"\n",
       "project 'p' references missing SSH host 'gone'"},
      {host + "hostname = \"-oProxyCommand=x\"\nuser = \"u\"\n",
       "SSH hostname of 'h' must not start with '-'"},
      {"[[project]]\nname = \"P\"\npath = \"/p\"\ntarget = \"Local\"\n",
       "invalid projects.toml: unknown variant `Local`, expected one of `local`, `wsl`, `ssh`", true},
      {"[[project]]\nname = \"P\"\npath = \"/p\"\ntarget = \"ssh\"\nhost = \"h\"\n",
       "invalid projects.toml: missing field `user`", true},
  };
  for (const auto& c : cases) {
    auto catalog = parse_project_catalog(c.text);
    // Stops at the first text that parses by mistake, because the next line needs an error to
    // read.
    ASSERT_FALSE(catalog) << c.text;
    std::string text = catalog_error_text(catalog.error());
    if (c.prefix) {
      EXPECT_TRUE(text.starts_with(c.message)) << text;
    } else {
      EXPECT_EQ(text, c.message);
    }
  }
}

// An alias may carry a port, the unknown key `extra` is ignored, and the spaces around a
// distribution name are kept, so trimming on load would break this test.
TEST(ProjectCatalogParse, KeepsSpacesAndAliasPorts) {
  auto catalog = parse_project_catalog(
      "version = 2\n[[ssh_host]]\nid = \"h\"\nname = \"H\"\nssh_alias = \"a\"\nport = 2222\nextra = 1\n"
      "[[project]]\nid = \"w\"\nname = \"W\"\npath = \"/srv\"\ntarget = \"wsl\"\ndistro = \" Ubuntu \"\n");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->ssh_hosts[0].connection, SshConnection(connection::Alias{"a", 2222}));
  EXPECT_EQ(catalog->projects[0].target, CatalogTarget(catalog_target::Wsl{" Ubuntu "}));
}

// Version 1 files have no IDs, so the reader makes them up, and they must come out the same for
// the same file.
TEST(ProjectCatalogVersionOne, HostsIdsAndDroppedRepeats) {
  auto catalog = parse_project_catalog(fixture("v1_three.toml"));
  ASSERT_TRUE(catalog) << catalog_error_text(catalog.error());
  EXPECT_EQ(catalog->source, CatalogSource::Version1);
  ASSERT_EQ(catalog->projects.size(), 2u);
  EXPECT_EQ(catalog->projects[0].id, "project-v1-0001");
  // The jump from 0001 to 0003 shows that dropping a repeat does not renumber the entries after
  // it.
  EXPECT_EQ(catalog->projects[1].id, "project-v1-0003");
  ASSERT_EQ(catalog->ssh_hosts.size(), 1u);
  EXPECT_EQ(catalog->ssh_hosts[0],
            (CatalogHost{"host-v1-0001", "example", connection::Direct{"example", "me", 2222}}));

  // Four projects give three hosts, because host, user and port together decide whether a host is
  // shared. Entries a and c match and share the first; b differs by its port, as an absent port is
  // not equal to 2222; d has a blank user and so becomes an alias. Host numbers count distinct
  // hosts, not projects.
  auto shared = read_v1_project_catalog(
      "[[project]]\nname='a'\npath='/a'\ntarget='ssh'\nhost='example'\nuser='me'\n"
      "[[project]]\nname='b'\npath='/b'\ntarget='ssh'\nhost='example'\nuser='me'\nport=2222\n"
      "[[project]]\nname='c'\npath='/c'\ntarget='ssh'\nhost='example'\nuser='me'\n"
      "[[project]]\nname='d'\npath='/d'\ntarget='ssh'\nhost='alias'\nuser=' '\nport=22\n");
  ASSERT_TRUE(shared);
  ASSERT_EQ(shared->ssh_hosts.size(), 3u);
  EXPECT_EQ(shared->ssh_hosts[1].id, "host-v1-0002");
  EXPECT_EQ(shared->ssh_hosts[2].connection, SshConnection(connection::Alias{"alias", 22}));
  EXPECT_EQ(shared->projects[2].target, CatalogTarget(catalog_target::Ssh{"host-v1-0001"}));

  // A version 1 host takes its display name from the host value, as "example" does above, so an
  // empty value is refused with the text for an empty name.
  auto empty_host =
      parse_project_catalog("[[project]]\nname='a'\npath='/a'\ntarget='ssh'\nhost=''\nuser='me'\n");
  ASSERT_FALSE(empty_host);
  EXPECT_EQ(catalog_error_text(empty_host.error()), "SSH host name must not be empty");
  // Four digits are a minimum width and not a limit: 1 becomes 0001, and 10000 keeps its five
  // digits.
  EXPECT_EQ(numbered_id("host-v1-", 10000), "host-v1-10000");
}

// Several catalogs here break more than one rule at once; the error that comes back shows which
// rule is checked first. Reordering the checks in validate_catalog therefore fails this test.
TEST(ProjectCatalogValidate, RulesInOrder) {
  ProjectCatalog catalog;
  EXPECT_TRUE(validate_catalog(catalog));
  catalog.version = 3;
  EXPECT_EQ(validate_catalog(catalog).error(), CatalogError(ce::UnsupportedVersion{3}));
  catalog.version = 2;

  // Reads error() without a check, so pass only catalogs that must be refused. The copy leaves the
  // caller's catalog free for the next change.
  auto first_error = [](ProjectCatalog c) { return catalog_error_text(validate_catalog(c).error()); };
  ProjectCatalog blank_id;
  // ID and name are both blank, and the ID is reported. Spaces alone count as empty.
  blank_id.ssh_hosts = {direct_host("  ", " ")};
  EXPECT_EQ(first_error(blank_id), "SSH host ID must not be empty");
  ProjectCatalog duplicate;
  // The text names 'h', which the third host repeats exactly, and not 'H', which differs in case.
  // The blank project ID goes unreported because hosts are checked before projects.
  duplicate.ssh_hosts = {direct_host("h"), direct_host("H"), direct_host("h")};
  duplicate.projects = {local_project(" ", "/x")};
  EXPECT_EQ(first_error(duplicate), "duplicate SSH host ID 'h'");
  ProjectCatalog projects;
  projects.ssh_hosts = {direct_host("same")};
  // Both paths normalise to C:\Work\app, hence the clash. The host is called "same" as well, which
  // is allowed since host and project IDs are separate sets.
  projects.projects = {local_project("same", "C:/Work//app/"), local_project("two", "C:\\Work\\app")};
  EXPECT_EQ(first_error(projects), "projects 'same' and 'two' resolve to the same location");
  // Letter case is not folded, not even for a drive path, so this spelling counts as another
  // location.
  projects.projects[1].path = "c:\\work\\app";
  EXPECT_TRUE(validate_catalog(projects));
  projects.projects[1].id = "same";
  EXPECT_EQ(first_error(projects), "duplicate project ID 'same'");
  // From here each step adds a fault and leaves the earlier ones in place: blank path, then blank
  // name, then blank ID. The newest is reported each time, which fixes the order as ID, name,
  // path.
  projects.projects[1] = local_project("p", "  ");
  EXPECT_EQ(first_error(projects), "project path must not be empty");
  projects.projects[1].name = "";
  EXPECT_EQ(first_error(projects), "project name must not be empty");
  projects.projects[1].id = "";
  EXPECT_EQ(first_error(projects), "project ID must not be empty");

  ProjectCatalog options;
  // A value with a leading dash could be taken by ssh as an option instead of a host or user. The
  // space before -F does not hide the dash. Both hosts are bad, and the first one listed is
  // reported until it is erased.
  options.ssh_hosts = {CatalogHost{"a", "A", connection::Alias{" -F/tmp/x", {}}},
                       CatalogHost{"d", "D", connection::Direct{"h", "-l", {}}}};
  EXPECT_EQ(first_error(options), "SSH alias of 'a' must not start with '-'");
  options.ssh_hosts.erase(options.ssh_hosts.begin());
  EXPECT_EQ(first_error(options), "SSH user of 'd' must not start with '-'");
  options.ssh_hosts.clear();
  options.projects = {CatalogProject{catalog_target::Wsl{"--exec"}, "w", "W", "/"}};
  EXPECT_EQ(first_error(options), "WSL distribution of 'w' must not start with '-'");
}

// Builds the errors directly, without any input that causes them, so a changed wording fails here
// first. The 1000 is just the number carried by the error and need not match the real bounds.
TEST(ProjectCatalogValidate, EveryErrorText) {
  const std::pair<CatalogError, std::string> cases[] = {
      {ce::Toml{"bad"}, "invalid projects.toml: bad"},
      {ce::UnsupportedVersion{1}, "unsupported projects.toml version 1"},
      {ce::EmptyId{"project"}, "project ID must not be empty"},
      {ce::EmptyField{"SSH host name"}, "SSH host name must not be empty"},
      {ce::DuplicateHostId{"x"}, "duplicate SSH host ID 'x'"},
      {ce::DuplicateProjectId{"y"}, "duplicate project ID 'y'"},
      {ce::InvalidHostConnection{"x"}, "SSH host 'x' has an invalid connection definition"},
      {ce::InvalidProjectTarget{"p", "t"}, "project 'p' has invalid target 't'"},
      {ce::DanglingHost{"p", "h"}, "project 'p' references missing SSH host 'h'"},
      {ce::DuplicateLocation{"a", "b"}, "projects 'a' and 'b' resolve to the same location"},
      {ce::OptionLikeValue{"SSH user", "h"}, "SSH user of 'h' must not start with '-'"},
      {ce::TooManyEntries{"SSH hosts", 1000}, "projects.toml lists more than 1000 SSH hosts"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(catalog_error_text(error), text);
}

// The key is the kind of target, then the distribution or host ID where there is one, then the
// normalised path. Projects with equal keys are duplicates to the validator.
TEST(ProjectLocationKey, Normalisation) {
  const std::pair<CatalogProject, std::string> cases[] = {
      {local_project("a", "C:/Work//app/"), "local|C:\\Work\\app"},
      {local_project("a", "C:\\"), "local|C:\\"},
      {local_project("a", "//server/share/x/"), "local|\\\\server\\share\\x"},
      {local_project("a", "/home/me//p/"), "local|/home/me/p"},
      {local_project("a", "/srv/odd\\name/"), "local|/srv/odd\\name"},
      {local_project("a", "/"), "local|/"},
      {CatalogProject{catalog_target::Wsl{"Ubuntu"}, "w", "W", "/srv//site/"}, "wsl|Ubuntu|/srv/site"},
      {CatalogProject{catalog_target::Ssh{"h"}, "s", "S", "a//b/"}, "ssh|h|a/b"},
  };
  for (const auto& [project, key] : cases) EXPECT_EQ(project_location_key(project), key) << project.path;
  // Empty input stays empty and must not turn into the root "/".
  EXPECT_EQ(normalize_posix_path(""), "");
}

// A generated file: `hosts` SSH hosts and `projects` local projects, version 2 or, without hosts,
// version 1.
std::string generated_catalog(std::size_t hosts, std::size_t projects, bool version_one = false) {
  // Version 1 is marked by leaving the version key out, which is also why that form has no id keys
  // below.
  std::string text = version_one ? "" : "version = 2\n";
  for (std::size_t i = 0; i < hosts; ++i)
    text += fmt::format("[[ssh_host]]\nid = \"h{0}\"\nname = \"Host {0}\"\nssh_alias = \"host{0}\"\n", i);
  for (std::size_t i = 0; i < projects; ++i) {
    // Paths differ per entry because a full catalog must also pass the duplicate location rule.
    // Entry 7 of version 2 gets id "p7", name "P7" and path "/src/7".
    text += fmt::format("[[project]]\n{0}name = \"P{1}\"\npath = \"/src/{1}\"\ntarget = \"local\"\n",
                        version_one ? "" : fmt::format("id = \"p{}\"\n", i), i);
  }
  return text;
}

// Too long a list is an error and is not cut down to the first entries. The error carries the
// bound, not the number found.
TEST(ProjectCatalogBounds, AHundredThousandHostsAreRefusedWhole) {
  const auto refused = parse_project_catalog(generated_catalog(100'000, 0));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), CatalogError(ce::TooManyEntries{"SSH hosts", kMaxCatalogHosts}));
}

TEST(ProjectCatalogBounds, EachBoundTakesItsLastEntryAndRefusesTheNext) {
  struct Case {
    std::size_t hosts;
    std::size_t projects;
    bool version_one;
    // Empty when the catalog must load with the full number of entries; otherwise the exact error
    // expected.
    std::optional<CatalogError> refusal;
  };
  // The first row fills both lists at once, which shows that hosts and projects are counted
  // separately. Version 1 rows have no hosts, because the generator writes host tables only in the
  // version 2 form.
  const Case cases[] = {
      {kMaxCatalogHosts, kMaxCatalogProjects, false, std::nullopt},
      {kMaxCatalogHosts + 1, 0, false, ce::TooManyEntries{"SSH hosts", kMaxCatalogHosts}},
      {0, kMaxCatalogProjects + 1, false, ce::TooManyEntries{"projects", kMaxCatalogProjects}},
      {0, kMaxCatalogProjects, true, std::nullopt},
      {0, kMaxCatalogProjects + 1, true, ce::TooManyEntries{"projects", kMaxCatalogProjects}},
  };
  for (const Case& c : cases) {
    const auto catalog = parse_project_catalog(generated_catalog(c.hosts, c.projects, c.version_one));
    const std::string name =
        fmt::format("{} hosts, {} projects, version {}", c.hosts, c.projects, c.version_one ? 1 : 2);
    if (!c.refusal) {
      ASSERT_TRUE(catalog) << name << ": " << catalog_error_text(catalog.error());
      EXPECT_EQ(catalog->ssh_hosts.size(), c.hosts) << name;
      EXPECT_EQ(catalog->projects.size(), c.projects) << name;
    } else {
      ASSERT_FALSE(catalog) << name;
      EXPECT_EQ(catalog.error(), *c.refusal) << name;
    }
  }
}

// The validator applies the bound itself, so a catalog built in code is held to it as well as one
// that was parsed.
TEST(ProjectCatalogBounds, ACatalogPastABoundIsNeverValidSoNeverSaved) {
  ProjectCatalog catalog;
  // Runs up to and including the bound, which makes one host too many; pop_back below then leaves
  // exactly the permitted number.
  for (std::size_t i = 0; i <= kMaxCatalogHosts; ++i)
    catalog.ssh_hosts.push_back(direct_host(fmt::format("h{}", i)));
  const auto refused = validate_catalog(catalog);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), CatalogError(ce::TooManyEntries{"SSH hosts", kMaxCatalogHosts}));
  catalog.ssh_hosts.pop_back();
  EXPECT_TRUE(validate_catalog(catalog));
}

}  // namespace
}  // namespace velbrin::projects
