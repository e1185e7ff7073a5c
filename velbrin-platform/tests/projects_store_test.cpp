/*
 * Tests loading and saving of projects.toml on real files in a temporary folder. A save takes the
 * result of an earlier load together with an edit, and goes through only if the file still holds
 * what was loaded, so the tests always load first and then save. Results are compared as whole
 * file texts, because comments, key order and unknown keys must survive an edit. Refused edits
 * must leave the file as it was, and the first save of a version 1 file also leaves a backup.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "projects/catalog_store.h"
#include "testing/temp_folder.h"

namespace velbrin::projects {
namespace {

namespace fs = std::filesystem;
namespace ed = catalog_edit;
using testing_support::TempFolder;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Truncates and rewrites the file directly, which lets a test play the part of another program or
// of a user editing by hand.
void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string fixture(const std::string& name) {
  return read_file(fs::path(VELBRIN_TEST_FIXTURES) / "projects" / name);
}

// Gives "(saved)" on success, so a save that should have failed shows up as a text mismatch
// instead of a read of an error that is not there.
std::string error_text(const expected<SavedCatalog, CatalogStoreError>& saved) {
  return saved ? std::string("(saved)") : catalog_store_error_text(saved.error());
}

CatalogEdit add_host(std::string id) {
  return {ed::AddHost{CatalogHost{std::move(id), "New host", connection::Alias{"newbox", {}}}}};
}

// A missing file is not an error: it loads as an empty catalog, which the first save can build on.
TEST(ProjectCatalogStore, MissingFileThenFirstSave) {
  TempFolder temp;
  const fs::path path = temp.path() / "config" / "nested" / "projects.toml";
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->content.empty());
  EXPECT_EQ(loaded->catalog.source, CatalogSource::Empty);

  // Neither "config" nor "nested" exists yet, so the save has to create both folders. Going from
  // no file to version 2 does not count as a migration.
  auto saved = save_project_catalog(path, *loaded, add_host("h1"));
  ASSERT_TRUE(saved) << error_text(saved);
  EXPECT_FALSE(saved->migrated);
  EXPECT_EQ(saved->catalog.source, CatalogSource::Version2);
  EXPECT_EQ(read_file(path),
            "version = 2\n\n[[ssh_host]]\nid = \"h1\"\nname = \"New host\"\nssh_alias = \"newbox\"\n");
}

// The host changes from a direct address to an alias, and the whole file is compared with a second
// fixture, so any stray change to the rest of the layout fails.
TEST(ProjectCatalogStore, HandEditedLayoutSurvivesAnUpdate) {
  TempFolder temp;
  const fs::path path = temp.path() / "projects.toml";
  write_file(path, fixture("v2_commented.toml"));
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  auto saved = save_project_catalog(
      path, *loaded, {ed::UpdateHost{CatalogHost{"box", "Build box", connection::Alias{"buildbox", 2200}}}});
  ASSERT_TRUE(saved) << error_text(saved);
  EXPECT_EQ(read_file(path), fixture("v2_commented.alias.toml"));
  EXPECT_EQ(saved->catalog.ssh_hosts[0].connection, SshConnection(connection::Alias{"buildbox", 2200}));
}

TEST(ProjectCatalogStore, RefusesAChangeOnDisk) {
  TempFolder temp;
  const fs::path path = temp.path() / "projects.toml";
  write_file(path, fixture("v2_commented.toml"));
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  // One extra newline leaves the TOML meaning the same, yet it must block the save. The file then
  // keeps the other writer's text.
  write_file(path, fixture("v2_commented.toml") + "\n");
  auto saved = save_project_catalog(path, *loaded, add_host("h2"));
  EXPECT_EQ(error_text(saved), "projects.toml changed on disk; reload before saving");
  EXPECT_EQ(read_file(path), fixture("v2_commented.toml") + "\n");

  // A file created since a load of a missing file counts as changed too.
  const fs::path fresh = temp.path() / "fresh.toml";
  auto empty = load_project_catalog(fresh);
  ASSERT_TRUE(empty);
  write_file(fresh, "version = 2\n");
  EXPECT_EQ(error_text(save_project_catalog(fresh, *empty, add_host("h"))),
            "projects.toml changed on disk; reload before saving");
}

// Every edit is tried against the same loaded state. That works because each refusal leaves the
// file untouched, so the state stays current, even for the successful cascade at the end.
TEST(ProjectCatalogStore, EditErrorsWriteNothing) {
  TempFolder temp;
  const fs::path path = temp.path() / "projects.toml";
  const std::string original =
      "version = 2\n[[ssh_host]]\nid = \"h\"\nname = \"H\"\nssh_alias = \"a\"\n"
      "[[project]]\nid = \"p1\"\nname = \"P1\"\npath = \"/1\"\ntarget = \"ssh\"\nhost_id = \"h\"\n"
      "[[project]]\nid = \"p2\"\nname = \"P2\"\npath = \"/2\"\ntarget = \"ssh\"\nhost_id = \"h\"\n";
  write_file(path, original);
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  const CatalogProject valid{catalog_target::Local{}, "p3", "P3", "/3"};
  CatalogProject nameless = valid;
  nameless.name = "";
  // The flag of RemoveHost confirms that the host's projects go too; without it a host with two
  // projects is refused, and with it an unknown host is still an error. In the batch the second
  // add collides with the first, so later edits see earlier ones, and the failure drops the whole
  // batch.
  const std::pair<CatalogEdit, std::string> cases[] = {
      {{ed::RemoveHost{"h", false}}, "SSH host 'h' still contains 2 project(s); confirm cascade removal"},
      {{ed::RemoveHost{"x", true}}, "SSH host 'x' no longer exists"},
      {{ed::RemoveProject{"nope"}}, "project 'nope' no longer exists"},
      {{ed::UpdateProject{valid}}, "project 'p3' no longer exists"},
      {add_host("h"), "SSH host 'h' already exists"},
      {{ed::AddProject{nameless}}, "project name must not be empty"},
      {{ed::Batch{{{ed::AddProject{valid}}, {ed::AddProject{valid}}}}}, "project 'p3' already exists"},
  };
  for (const auto& [edit, message] : cases) {
    EXPECT_EQ(error_text(save_project_catalog(path, *loaded, edit)), message);
    EXPECT_EQ(read_file(path), original);
  }

  auto cascade = save_project_catalog(path, *loaded, {ed::RemoveHost{"h", true}});
  ASSERT_TRUE(cascade) << error_text(cascade);
  EXPECT_TRUE(cascade->catalog.ssh_hosts.empty());
  EXPECT_TRUE(cascade->catalog.projects.empty());
  // Removing the host takes both projects with it, and only the version line is left.
  EXPECT_EQ(read_file(path), "version = 2\n");
}

TEST(ProjectCatalogStore, MalformedFiles) {
  TempFolder temp;
  const fs::path path = temp.path() / "projects.toml";
  // Inline tables are valid TOML and load normally, but edits need [[ssh_host]] tables, so the
  // problem appears only on saving.
  const std::string inline_hosts =
      "version = 2\nssh_host = [{ id = \"h\", name = \"H\", ssh_alias = \"a\" }]\n";
  write_file(path, inline_hosts);
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(error_text(save_project_catalog(path, *loaded, add_host("n"))),
            "Existing projects.toml is malformed: 'ssh_host' must be an array of tables");
  EXPECT_EQ(read_file(path), inline_hosts);

  // The version line takes 12 bytes and "# caf" 5 more, so the cut-off character starts at index
  // 17. It is called incomplete because the text ends there; a wrong byte in the middle is called
  // invalid.
  write_file(path, "version = 2\n# caf\xC3");
  auto bad = load_project_catalog(path);
  ASSERT_FALSE(bad);
  EXPECT_EQ(catalog_store_error_text(bad.error()),
            "Existing projects.toml is malformed: incomplete utf-8 byte sequence from index 17");
  // The length counts the bytes that formed a good start before the sequence broke: E2 alone is 1,
  // since 28 cannot continue it, while F0 9F 98 is 3, since only the x is wrong.
  EXPECT_EQ(utf8_error_text("ab\xE2\x28\xA1"), "invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_EQ(utf8_error_text("\xF0\x9F\x98x"), "invalid utf-8 sequence of 3 bytes from index 0");
  EXPECT_EQ(utf8_error_text("\xFF"), "invalid utf-8 sequence of 1 bytes from index 0");

  // A folder under that name must give an error and not pass for a missing file, which would load
  // as an empty catalog.
  fs::create_directory(temp.path() / "folder.toml");
  auto folder = load_project_catalog(temp.path() / "folder.toml");
  ASSERT_FALSE(folder);
  EXPECT_TRUE(catalog_store_error_text(folder.error()).starts_with("Could not write projects.toml: "));
}

// The first save of a version 1 file rewrites it as version 2 and keeps the old bytes beside it in
// projects.toml.v1.bak.
TEST(ProjectCatalogStore, VersionOneMigrationWithBackup) {
  TempFolder temp;
  const fs::path path = temp.path() / "projects.toml";
  const std::string v1 = fixture("v1_three.toml");
  write_file(path, v1);
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  auto saved = save_project_catalog(
      path, *loaded, {ed::AddProject{CatalogProject{catalog_target::Wsl{"Debian"}, "p-new", "New", "/src"}}});
  ASSERT_TRUE(saved) << error_text(saved);
  EXPECT_TRUE(saved->migrated);
  EXPECT_EQ(read_file(temp.path() / "projects.toml.v1.bak"), v1);
  EXPECT_EQ(read_file(path), fixture("v1_three.migrated.toml"));

  // The next save reads version 2 and leaves the first backup alone.
  write_file(temp.path() / "projects.toml.v1.bak", "first backup");
  auto again = load_project_catalog(path);
  ASSERT_TRUE(again);
  auto second = save_project_catalog(path, *again, {ed::RemoveProject{"p-new"}});
  ASSERT_TRUE(second) << error_text(second);
  EXPECT_FALSE(second->migrated);
  EXPECT_EQ(read_file(temp.path() / "projects.toml.v1.bak"), "first backup");

  // A folder in the backup's place stops the first save of a version 1 file.
  TempFolder other;
  const fs::path v1_path = other.path() / "projects.toml";
  write_file(v1_path, v1);
  fs::create_directory(other.path() / "projects.toml.v1.bak");
  auto v1_loaded = load_project_catalog(v1_path);
  ASSERT_TRUE(v1_loaded);
  EXPECT_EQ(error_text(save_project_catalog(v1_path, *v1_loaded, add_host("h"))),
            "Could not back up projects.toml: " + (other.path() / "projects.toml.v1.bak").string() +
                " exists but is not a file");
  EXPECT_EQ(read_file(v1_path), v1);
}

// The mask drops the file type bits, so a regular file with mode 0100600 gives 0600. The check is
// an EXPECT because gtest's ASSERT macros need a function returning void; if stat fails, the
// zeroed struct gives 0.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The catalog and its backup are the user's alone: a new file, one an earlier version left
// readable to others, and the backup of a version 1 file.
TEST(ProjectCatalogStore, FilesAreWrittenForTheUserAlone) {
  TempFolder temp;
  const fs::path path = temp.path() / "config" / "projects.toml";
  auto empty = load_project_catalog(path);
  ASSERT_TRUE(empty);
  ASSERT_TRUE(save_project_catalog(path, *empty, add_host("h1")));
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(mode_of(path.parent_path()), 0700u);

  // Changing the mode leaves the content alone, so the save is not refused, and it must tighten
  // 0644 back to 0600 rather than copy the old mode.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(save_project_catalog(path, *loaded, add_host("h2")));
  EXPECT_EQ(mode_of(path), 0600u);

  const fs::path v1 = temp.path() / "v1" / "projects.toml";
  fs::create_directories(v1.parent_path());
  // This file gets its mode from the process umask, so the 0600 checked below has to come from the
  // save, for the backup as well as the catalog.
  write_file(v1, fixture("v1_three.toml"));
  auto old = load_project_catalog(v1);
  ASSERT_TRUE(old);
  ASSERT_TRUE(save_project_catalog(v1, *old, add_host("h3")));
  EXPECT_EQ(mode_of(v1.string() + ".v1.bak"), 0600u);
  EXPECT_EQ(mode_of(v1), 0600u);
}

// Switching to an alias removes hostname and user and appends the new keys at the end of the
// table, after the unknown key `note`, instead of putting them where the old ones stood.
TEST(ProjectCatalogStore, DirectToAliasKeepsOtherKeysFirst) {
  TempFolder temp;
  const fs::path path = temp.path() / "projects.toml";
  write_file(
      path,
      "version = 2\n[[ssh_host]]\nid = \"h\"\nhostname = \"x\"\nuser = \"u\"\nname = \"H\"\nnote = 1\n");
  auto loaded = load_project_catalog(path);
  ASSERT_TRUE(loaded);
  auto saved = save_project_catalog(path, *loaded,
                                    {ed::UpdateHost{CatalogHost{"h", "H", connection::Alias{"al", 22}}}});
  ASSERT_TRUE(saved) << error_text(saved);
  EXPECT_EQ(read_file(path),
            "version = 2\n[[ssh_host]]\nid = \"h\"\nname = \"H\"\nnote = 1\nssh_alias = \"al\"\nport = 22\n");
}

}  // namespace
}  // namespace velbrin::projects
