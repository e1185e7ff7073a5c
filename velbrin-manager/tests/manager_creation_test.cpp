/*
 * Exercises the creation of Managers on real temporary folders, from reading a project catalog to
 * finding the registered result. A catalog is read with a fingerprint, prepare_manager_creation
 * checks the settings and projects and returns a request, and create_and_register_manager carries
 * that request out under a registry root. The request identifies the creation: repeating it
 * returns the same Manager, while another request for the same folder is refused. Further tests
 * hold the registry lock, leave half-finished state behind, race several processes and fill the
 * registry up to its scan limit.
 */
#include <gtest/gtest.h>

#include "manager_storage/manager_creation.h"
#include "manager_storage/manager_discovery.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/storage_lock.h"
#include "manager_storage/text_hash.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// Declares the one project "p1". The creation tests below pick this ID, and any other counts as
// missing from the catalog.
constexpr std::string_view kCatalog =
    "version = 2\n\n[[project]]\nid = \"p1\"\nname = \"App\"\npath = \"/srv/app\"\ntarget = \"local\"\n";

// Turns a result into the name of its error code, so tables can list plain strings and a failed
// comparison prints something readable.
template <class T>
std::string code(const expected<T, SetupErrorCode>& result) {
  return result ? std::string("<ok>") : std::string(setup_error_code_name(result.error()));
}

CreationSettings settings(const std::filesystem::path& workspace, std::string name = "Planner") {
  return CreationSettings{std::move(name), workspace, ManagerAgentKind::Codex};
}

TEST(ProjectCatalogSnapshot, ReadsFingerprintsAndChecks) {
  testing_support::TempFolder folder;
  const auto path = folder.path() / "projects.toml";
  write_file(path, kCatalog);
  auto snapshot = read_project_catalog(path);
  ASSERT_TRUE(snapshot) << code(snapshot);
  // The snapshot holds the canonical path, which can differ from the path passed in when the
  // temporary folder lies below a link.
  EXPECT_EQ(snapshot->path, std::filesystem::canonical(path));
  EXPECT_EQ(snapshot->fingerprint, sha256_hex(kCatalog));
  EXPECT_EQ(snapshot->catalog.projects.size(), 1u);
  const CreationCatalogSource source{snapshot->path, snapshot->fingerprint};
  EXPECT_TRUE(catalog_path_matches(source));
  write_file(path, kCatalog);  // saved again, same bytes
  EXPECT_TRUE(catalog_path_matches(source));
  // The added "#" starts an empty TOML comment, so the projects are unchanged, yet the check
  // fails: the fingerprint covers the bytes of the file, not its meaning.
  write_file(path, std::string(kCatalog) + "#");
  EXPECT_EQ(code(catalog_path_matches(source)), "catalog_changed");
}

TEST(ProjectCatalogSnapshot, Refusals) {
  testing_support::TempFolder folder;
  write_file(folder.path() / "v1.toml", "version = 1\n");
  write_file(folder.path() / "bad.toml", "version = = 2");
  // A lone 0xE9 byte is not valid UTF-8. It is refused even though it stands inside a TOML
  // comment.
  write_file(folder.path() / "latin1.toml", "version = 2\n# caf\xe9\n");
  write_file(folder.path() / "at-cap.toml", std::string(kCatalogFileCap, '\n'));
  write_file(folder.path() / "past-cap.toml", std::string(kCatalogFileCap + 1, '\n'));
  write_file(folder.path() / "real.toml", kCatalog);
  // The target is a valid catalog, so the refusal in the table is due to the link itself.
  std::filesystem::create_symlink(folder.path() / "real.toml", folder.path() / "link.toml");
  // A relative path and "/" are refused as input. A missing file, a link and a directory share one
  // code, while text that is not a version 2 catalog has its own. past-cap.toml is a single byte
  // over the limit.
  const struct {
    std::filesystem::path path;
    std::string code;
  } cases[] = {
      {"projects.toml", "invalid_input"},
      {"/", "invalid_input"},
      {folder.path() / "missing.toml", "catalog_unavailable"},
      {folder.path() / "link.toml", "catalog_unavailable"},
      {folder.path(), "catalog_unavailable"},
      {folder.path() / "v1.toml", "catalog_not_v2"},
      {folder.path() / "bad.toml", "catalog_not_v2"},
      {folder.path() / "latin1.toml", "catalog_not_v2"},
      {folder.path() / "past-cap.toml", "too_large"},
  };
  for (const auto& c : cases) EXPECT_EQ(code(read_project_catalog(c.path)), c.code) << c.path;
  // A blank file is the empty catalog; at the cap it is still read.
  EXPECT_EQ(code(read_project_catalog(folder.path() / "at-cap.toml")), "<ok>");
}

TEST(ManagerCreation, PreparationChecks) {
  testing_support::TempFolder folder;
  write_file(folder.path() / "projects.toml", kCatalog);
  const auto catalog = read_project_catalog(folder.path() / "projects.toml").value();
  // Varies the name, workspace, projects and presence of a catalog, and keeps the agent kind
  // fixed.
  auto prepare = [&](std::string name, std::filesystem::path workspace, std::vector<CreationProject> projects,
                     bool with_catalog) {
    return prepare_manager_creation(settings(workspace, std::move(name)), std::move(projects),
                                    with_catalog ? std::optional(catalog) : std::nullopt);
  };
  EXPECT_EQ(code(prepare("   ", "/w", {}, false)), "invalid_input");
  EXPECT_EQ(code(prepare("M", "w", {}, false)), "invalid_input");
  // All 4097 entries name p1, which as a duplicate would give invalid_input, as two lines below.
  // Getting too_large instead shows that the count is checked before duplicates.
  EXPECT_EQ(code(prepare("M", "/w", std::vector<CreationProject>(4097, {"p1", {}}), true)), "too_large");
  // Without a catalog no project can be found, so choosing one fails even if its ID is well
  // formed.
  EXPECT_EQ(code(prepare("M", "/w", {{"p1", {}}}, false)), "missing_project");
  EXPECT_EQ(code(prepare("M", "/w", {{"p1", {}}, {"p1", {}}}, true)), "invalid_input");
  EXPECT_EQ(code(prepare("M", "/w", {{" ", {}}}, true)), "invalid_input");
  // IDs are not trimmed: " p1" is looked up as written and not found, whereas an ID made of blanks
  // alone is invalid input.
  EXPECT_EQ(code(prepare("M", "/w", {{" p1", {}}}, true)), "missing_project");
  auto prepared = prepare("M", "/w", {{"p1", ManagerAgentKind::OpenCode}}, true);
  ASSERT_TRUE(prepared);
  EXPECT_TRUE(prepared->request_id.starts_with("manager-create-"));
  // A Manager with no projects needs no catalog.
  EXPECT_TRUE(prepare("M", "/w", {}, false));
}

TEST(ManagerCreation, CreatesOnceAndReturnsTheSameManagerAgain) {
  testing_support::TempFolder folder;
  write_file(folder.path() / "projects.toml", kCatalog);
  auto catalog = read_project_catalog(folder.path() / "projects.toml");
  auto request = prepare_manager_creation(settings(folder.path() / "work"), {{"p1", std::nullopt}}, *catalog);
  ASSERT_TRUE(request);
  // Neither this root nor the work folder exists yet; the first creation has to make both.
  const auto root = folder.path() / "config" / "managers";
  auto first = create_and_register_manager(root, *request);
  ASSERT_TRUE(first) << code(first);
  EXPECT_FALSE(first->historical);
  EXPECT_TRUE(is_manager_id(first->manager_id));
  EXPECT_EQ(first->receipt.initial_configuration_revision, 0u);

  auto loaded = load_manager(root, first->manager_id);
  ASSERT_TRUE(loaded) << error_text(loaded);
  EXPECT_EQ(loaded->snapshot.projects.count("p1"), 1u);
  // The stored workspace is the canonical path, which can be taken here because the folder exists
  // by now.
  EXPECT_EQ(loaded->snapshot.settings.workspace, std::filesystem::canonical(folder.path() / "work"));

  // Repeating the request is not an error. It returns the first Manager's ID and receipt and marks
  // the outcome historical, so a caller unsure whether its first attempt worked can ask again.
  auto second = create_and_register_manager(root, *request);
  ASSERT_TRUE(second) << code(second);
  EXPECT_TRUE(second->historical);
  EXPECT_EQ(second->manager_id, first->manager_id);
  EXPECT_TRUE(creation_receipt_equals(second->receipt, first->receipt));

  // A lost registry entry is restored by the same request.
  std::filesystem::remove(std::filesystem::canonical(root) / (first->manager_id + ".json"));
  auto restored = create_and_register_manager(root, *request);
  ASSERT_TRUE(restored) << code(restored);
  EXPECT_TRUE(restored->historical);
  EXPECT_TRUE(load_manager(root, first->manager_id));

  // Only the same request counts as a repeat. A newly prepared one for this folder finds it taken.
  auto other = prepare_manager_creation(settings(folder.path() / "work"), {}, std::nullopt);
  EXPECT_EQ(code(create_and_register_manager(root, *other)), "workspace_in_use");
}

TEST(ManagerCreation, RefusesOverlapsConflictsAndABusyRegistry) {
  testing_support::TempFolder folder;
  const auto work = folder.path() / "work";
  auto request = prepare_manager_creation(settings(work), {}, std::nullopt);
  ASSERT_TRUE(request);
  // The registry root may neither be the workspace nor lie inside its .velbrin folder. These
  // refusals leave the request usable for the cases that follow.
  EXPECT_EQ(code(create_and_register_manager(work / ".velbrin" / "managers", *request)),
            "directory_overlaps_storage");
  EXPECT_EQ(code(create_and_register_manager(work, *request)), "directory_overlaps_storage");
  EXPECT_EQ(code(create_and_register_manager("relative", *request)), "invalid_input");

  const auto root = folder.path() / "managers";
  std::filesystem::create_directories(root);
  {
    // Creation does not wait for the registry lock but returns busy at once. The scope ends the
    // hold before the next case.
    auto held = lock_manager_storage(root / "registry");
    ASSERT_TRUE(held);
    EXPECT_EQ(code(create_and_register_manager(root, *request)), "busy");
  }
  // A .json file whose name is not a Manager ID makes the whole registry unavailable instead of
  // being skipped. It is removed again so that the next refusal has its own cause.
  write_file(root / "readme.json", "{}");
  EXPECT_EQ(code(create_and_register_manager(root, *request)), "unavailable");
  std::filesystem::remove(root / "readme.json");

  // A record without a registration in the folder.
  std::filesystem::create_directories(work / ".velbrin");
  write_file(work / ".velbrin" / "manager.json", "{}");
  EXPECT_EQ(code(create_and_register_manager(root, *request)), "workspace_in_use");
  std::filesystem::remove(work / ".velbrin" / "manager.json");

  // A registration of another request, left without a record.
  auto first_other = prepare_manager_creation(settings(work), {}, std::nullopt);
  // Writes the registration by hand to imitate a creation that stopped before its record was
  // written. The .velbrin folder made above is still there to receive it.
  auto interrupted = write_manager_registration(std::filesystem::canonical(root), *first_other,
                                                std::filesystem::canonical(work),
                                                manager_registration_path(std::filesystem::canonical(work)));
  ASSERT_TRUE(interrupted) << code(interrupted);
  // The registration decides the answer: a foreign request gets a conflict, while the request that
  // owns it gets unavailable.
  EXPECT_EQ(code(create_and_register_manager(root, *request)), "request_conflict");
  EXPECT_EQ(code(create_and_register_manager(root, *first_other)), "unavailable");
}

TEST(ManagerCreation, AFileWhereTheDirectoryGoesIsRefusedBeforeAnythingIsWritten) {
  testing_support::TempFolder folder;
  write_file(folder.path() / "notes", "a file, not a folder\n");
  const auto root = folder.path() / "managers";
  // The first path is a file itself, the second would need that file as its parent folder.
  for (const auto& workspace : {folder.path() / "notes", folder.path() / "notes" / "work"}) {
    auto request = prepare_manager_creation(settings(workspace), {}, std::nullopt);
    ASSERT_TRUE(request);
    EXPECT_EQ(code(create_and_register_manager(root, *request)), "directory_not_folder") << workspace;
  }
  // An empty list shows that neither refused attempt left a registry entry behind.
  auto listed = list_registered_managers(root);
  ASSERT_TRUE(listed) << error_text(listed);
  EXPECT_TRUE(listed->empty());
}

// Six processes ask for the same folder, each with its own request because preparation happens
// after the fork. Exactly one may create the Manager; the others must find the workspace in use.
TEST(ManagerCreation, RacingCreatorsInProcessesMakeOneManager) {
  testing_support::TempFolder folder;
  const auto root = folder.path() / "managers";
  std::vector<pid_t> children;
  for (int i = 0; i < 6; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto request = prepare_manager_creation(settings(folder.path() / "work"), {}, std::nullopt);
      // Busy is the one error worth repeating, since another child then holds the lock. With 200
      // attempts and 2 ms of sleep between them, a child gives up after at least 0.4 s and exits
      // with 3.
      for (int attempt = 0; attempt < 200; ++attempt) {
        auto outcome = create_and_register_manager(root, *request);
        // _exit skips destructors and exit handlers. A normal return would let a child delete the
        // temporary folder the others still use and carry on with the test run. Status 0 means
        // created, 1 workspace in use, 2 any other error.
        if (outcome) ::_exit(0);
        if (outcome.error() == SetupErrorCode::WorkspaceInUse) ::_exit(1);
        if (outcome.error() != SetupErrorCode::Busy) ::_exit(2);
        ::usleep(2000);
      }
      ::_exit(3);
    }
    children.push_back(child);
  }
  int created = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Rejects 2 and 3, so a child that failed for another reason cannot pass as a regular loser.
    ASSERT_LE(WEXITSTATUS(status), 1);
    if (WEXITSTATUS(status) == 0) ++created;
  }
  EXPECT_EQ(created, 1);
  std::size_t entries = 0;
  // Filters by extension because other files, such as the lock, may lie in the root.
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.path().extension() == ".json") ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace velbrin::manager

namespace velbrin::manager {
namespace {

TEST(ManagerCreation, TheRegistryScanIsBounded) {
  testing_support::TempFolder folder;
  const auto root = folder.path() / "managers";
  // The filler files have no .json extension and are not taken for records, but they still count
  // towards the limit. The loop makes one file fewer than kRegistryScanEntries to leave room for
  // the lock file.
  std::filesystem::create_directories(root);
  // With "registry.lock" the root holds exactly as many entries as a scan reads.
  for (std::size_t i = 0; i + 1 < kRegistryScanEntries; ++i)
    storage_testing::write_file(root / std::to_string(i), "");
  auto request = prepare_manager_creation(
      CreationSettings{"Planner", folder.path() / "work", ManagerAgentKind::Codex}, {}, std::nullopt);
  ASSERT_TRUE(request);
  // Exactly at the bound the scan completes and the Manager is created.
  auto created = create_and_register_manager(root, *request);
  ASSERT_TRUE(created) << setup_error_code_name(created.error());
  // Its registry entry made one entry too many for the next creation.
  auto other = prepare_manager_creation(
      CreationSettings{"Other", folder.path() / "other", ManagerAgentKind::Codex}, {}, std::nullopt);
  // The refusal concerns the registry as a whole: this request names a different, unused folder.
  EXPECT_EQ(create_and_register_manager(root, *other).error(), SetupErrorCode::TooLarge);
}

}  // namespace
}  // namespace velbrin::manager
