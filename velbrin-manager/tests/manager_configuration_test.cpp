/*
 * Checks how catalog projects are linked to a stored manager through update_manager_configuration.
 * A test first creates a manager with p1 linked in a temporary folder, then passes the revision it
 * expects and the catalog snapshot read at creation. A stale revision, a changed catalog file or a
 * held lock refuses the update. Results are compared with what open_manager reads back.
 */
#include <gtest/gtest.h>

#include "manager_storage/configuration_change.h"
#include "manager_storage/manager_creation.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/open_manager.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

constexpr std::string_view kCatalog =
    "version = 2\n\n[[project]]\nid = \"p1\"\nname = \"App\"\npath = \"/srv/app\"\ntarget = \"local\"\n\n"
    "[[project]]\nid = \"p2\"\nname = \"Api\"\npath = \"/srv/api\"\ntarget = \"local\"\n";

// Success and failure both become a string, so one EXPECT_EQ covers either and a failed check
// prints the error name.
template <class T>
std::string code(const expected<T, SetupErrorCode>& result) {
  return result ? std::string("<ok>") : std::string(setup_error_code_name(result.error()));
}

struct Created {
  std::filesystem::path root;
  std::string id;
  CatalogSnapshot catalog;
};

Created create(const std::filesystem::path& base) {
  write_file(base / "projects.toml", kCatalog);
  // This snapshot is returned and reused in later updates. It describes the file as it was now,
  // which lets an edit to projects.toml be noticed afterwards.
  auto catalog = read_project_catalog(base / "projects.toml");
  EXPECT_TRUE(catalog);
  auto request =
      prepare_manager_creation(CreationSettings{"Planner", base / "work", ManagerAgentKind::ClaudeCode},
                               {{"p1", std::nullopt}}, *catalog);
  auto outcome = create_and_register_manager(base / "managers", *request);
  EXPECT_TRUE(outcome) << code(outcome);
  return Created{base / "managers", outcome ? outcome->manager_id : "", *catalog};
}

TEST(ManagerConfiguration, LinksProjectsAndRaisesTheRevision) {
  testing_support::TempFolder folder;
  const Created m = create(folder.path());
  // A new manager stands at revision 0. p1 is linked already, so adding p2 gives two projects and
  // revision 1.
  auto updated = update_manager_configuration(m.root, m.id, 0, {"p1", "p2"}, m.catalog);
  ASSERT_TRUE(updated) << code(updated);
  EXPECT_EQ(updated->revision, 1u);
  EXPECT_EQ(updated->projects.size(), 2u);
  auto stored = open_manager(m.root, m.id);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(workspace_snapshot_equals(*stored, *updated));
  // Everything asked for is linked already: nothing changes, the revision stays.
  auto again = update_manager_configuration(m.root, m.id, 1, {"p2"}, m.catalog);
  ASSERT_TRUE(again) << code(again);
  EXPECT_EQ(again->revision, 1u);
}

TEST(ManagerConfiguration, Refusals) {
  testing_support::TempFolder folder;
  const Created m = create(folder.path());
  // The cases share one manager and expect revision 0, which works because a refusal leaves it
  // untouched. The 4097 ids are also duplicates, yet they give "too_large", so the count is
  // checked first. One unknown id such as p9 refuses the whole list.
  const struct {
    std::vector<std::string> ids;
    std::uint64_t revision;
    std::string code;
  } cases[] = {
      {{}, 0, "invalid_input"},           {std::vector<std::string>(4097, "p2"), 0, "too_large"},
      {{"  "}, 0, "invalid_input"},       {{"p2", "p2"}, 0, "invalid_input"},
      {{"p2"}, 7, "stale_configuration"}, {{"p2", "p9"}, 0, "missing_project"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(code(update_manager_configuration(m.root, m.id, c.revision, c.ids, m.catalog)), c.code)
        << c.code;
  {
    // The lock lasts until the end of this block. If it were still held, the catalog check below
    // would answer "busy".
    auto held = open_locked_manager(m.root, m.id);
    ASSERT_TRUE(held);
    EXPECT_EQ(code(update_manager_configuration(m.root, m.id, 0, {"p2"}, m.catalog)), "busy");
  }
  std::string edited(kCatalog);
  // One more newline leaves the projects the same but alters the file, and that is enough for a
  // refusal.
  edited += "\n";
  write_file(folder.path() / "projects.toml", edited);
  EXPECT_EQ(code(update_manager_configuration(m.root, m.id, 0, {"p2"}, m.catalog)), "catalog_changed");
  EXPECT_EQ(open_manager(m.root, m.id)->revision, 0u);
}

}  // namespace
}  // namespace velbrin::manager
