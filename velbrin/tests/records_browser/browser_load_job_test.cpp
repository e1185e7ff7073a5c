// The browser's background load over Manager folders written by the Manager library: listings,
// opened folders, read views with their pages, and folders that hold something else.

#include "manager_browser/browser_load_job.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ledger/decision.h"
#include "manager_browser/read_view_content.h"
#include "manager_storage/manager_files.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager_browser {
namespace {

namespace fs = std::filesystem;
namespace v = browser_view;
namespace storage_testing = manager::storage_testing;
using storage_testing::PlacedManager;

// Adds goals g00.. in one decision and writes the record back.
void add_goals(PlacedManager& placed, int first, int count) {
  // A reference, so the commit works on the fixture's own record and a later call continues from
  // the revision this one left.
  manager::WorkspaceSnapshot& record = placed.record;
  std::vector<manager::Change> changes;
  for (int i = first; i < first + count; ++i) {
    // The zero padding keeps ids below 100 at two digits, so their text order is also their
    // numeric order.
    const std::string id = (i < 10 ? "g0" : "g") + std::to_string(i);
    changes.push_back(manager::change::CreateGoal{id, "objective " + id, "accepted when done"});
  }
  // Derived from the first index, so calls that start at different goals get different operation
  // ids: plan-0, plan-20, plan-34.
  const std::string operation = "plan-" + std::to_string(first);
  // Both the record's and the ledger's current revisions are passed as the expected ones. A failed
  // ASSERT returns from this helper alone; the calling test runs on.
  ASSERT_TRUE(manager::commit_decision(
      record, record.revision,
      manager::DecisionRequest{operation, operation, record.ledger.revision(), "plan", std::move(changes)}));
  ASSERT_TRUE(manager::write_manager_record(manager::manager_record_path(placed.workspace), record,
                                            manager::WriteMode::replace));
}

// Cursor and expected revision stay unset, which asks for the first page at whatever revision the
// ledger has.
BrowserRequest view_request(const fs::path& directory, const std::string& id, BrowserView view) {
  BrowserRequest request;
  request.query = browser_query::ReadView{};
  request.directory = directory;
  request.selected_orchestrator = id;
  request.position.view = std::move(view);
  return request;
}

// The directory is optional because OpenDirectory carries its path in the query itself, while
// ListOrchestrators reads it from the request.
BrowserRequest folder_request(BrowserQuery query, std::optional<fs::path> directory) {
  BrowserRequest request;
  request.query = std::move(query);
  request.directory = std::move(directory);
  return request;
}

// Takes the result by value so the page can be moved out. On any other result it records a
// failure, printing the status number or -1 when there is none, and returns an empty page so that
// the caller can go on.
load_result::Page page_of(BrowserLoadResult result) {
  auto* page = std::get_if<load_result::Page>(&result);
  EXPECT_NE(page, nullptr) << (std::holds_alternative<load_result::Failed>(result)
                                   ? static_cast<int>(std::get<load_result::Failed>(result).status)
                                   : -1);
  return page ? std::move(*page) : load_result::Page{};
}

// The fallback is also a status some tests expect, so it is the EXPECT_NE that makes a result of
// the wrong kind fail.
BrowserStatus failed_status(const BrowserLoadResult& result) {
  const auto* failed = std::get_if<load_result::Failed>(&result);
  EXPECT_NE(failed, nullptr);
  return failed ? failed->status : BrowserStatus::ReadFailed;
}

TEST(BrowserLoadJob, ListsAndOpensRegistriesAndOrchestratorDirectories) {
  testing_support::TempFolder folder;
  PlacedManager placed = storage_testing::place_manager(folder.path() / "m", "manager-a1");

  // Listing gives the id as the display name too; opening the same registry, below, gives the
  // manager's own name, "Planner".
  const auto listed =
      browser_load_job(folder_request(browser_query::ListOrchestrators{}, placed.registry_root));
  EXPECT_EQ(listed,
            BrowserLoadResult(load_result::Registry{placed.registry_root, {{"manager-a1", "manager-a1"}}}));

  const auto opened =
      browser_load_job(folder_request(browser_query::OpenDirectory{placed.registry_root}, {}));
  EXPECT_EQ(opened,
            BrowserLoadResult(load_result::Registry{placed.registry_root, {{"manager-a1", "Planner"}}}));

  // The same query on a manager's workspace is recognised as a single orchestrator's directory,
  // not as a registry with one entry.
  const auto own = browser_load_job(folder_request(browser_query::OpenDirectory{placed.workspace}, {}));
  EXPECT_EQ(own, BrowserLoadResult(
                     load_result::OrchestratorDirectory{placed.workspace, {"manager-a1", "Planner"}}));

  fs::create_directories(folder.path() / "empty");
  EXPECT_EQ(failed_status(
                browser_load_job(folder_request(browser_query::OpenDirectory{folder.path() / "empty"}, {}))),
            BrowserStatus::OrchestratorNotFound);
  // A relative path and a missing directory are refused with different statuses, and
  // ChooseDirectory is refused even with a valid registry, since it is no query this job can load.
  EXPECT_EQ(failed_status(browser_load_job(folder_request(browser_query::OpenDirectory{"relative"}, {}))),
            BrowserStatus::RecordsDamaged);
  EXPECT_EQ(failed_status(browser_load_job(folder_request(browser_query::ListOrchestrators{}, std::nullopt))),
            BrowserStatus::ReadFailed);
  EXPECT_EQ(
      failed_status(browser_load_job(folder_request(browser_query::ChooseDirectory{}, placed.registry_root))),
      BrowserStatus::RecordsDamaged);
}

TEST(BrowserLoadJob, ReadsViewsFromEitherFolderAndPagesThroughTheGoals) {
  testing_support::TempFolder folder;
  PlacedManager placed = storage_testing::place_manager(folder.path() / "m", "manager-a1");
  // 20 + 14 = 34 goals, two more than the 32 rows of a page, so the listing needs exactly two
  // pages.
  add_goals(placed, 0, 20);
  add_goals(placed, 20, 14);

  // The registry and the workspace must lead to the same record, so the same expectations run over
  // both.
  for (const fs::path& directory : {placed.registry_root, placed.workspace}) {
    const load_result::Page overview =
        page_of(browser_load_job(view_request(directory, "manager-a1", v::Overview{})));
    EXPECT_EQ(overview.view_version, 1u);
    EXPECT_TRUE(overview.snapshot_only);
    auto data = build_browser_view_data(v::Overview{}, overview.data);
    ASSERT_TRUE(data) << static_cast<int>(data.error());
    EXPECT_EQ(data->manager_name, "Planner");
    EXPECT_EQ(data->rows.front(), (BrowserRow{"Goals", "34", v::Goals{}}));
  }

  const load_result::Page first =
      page_of(browser_load_job(view_request(placed.registry_root, "manager-a1", v::Goals{})));
  ASSERT_TRUE(first.next_cursor);
  auto first_rows = build_browser_view_data(v::Goals{}, first.data);
  ASSERT_TRUE(first_rows);
  EXPECT_EQ(first_rows->rows.size(), 32u);
  EXPECT_EQ(first_rows->rows.front(), (BrowserRow{"objective g00", "g00", v::Goal{"g00"}}));

  BrowserRequest next = view_request(placed.registry_root, "manager-a1", v::Goals{});
  // The cursor travels with the revision its page was read at, so a later page can be checked
  // against the ledger the first one showed.
  next.position.cursor = first.next_cursor;
  next.position.expected_revision = first.ledger_revision;
  const load_result::Page second = page_of(browser_load_job(next));
  EXPECT_FALSE(second.next_cursor);
  auto second_rows = build_browser_view_data(v::Goals{}, second.data);
  ASSERT_TRUE(second_rows);
  EXPECT_EQ(second_rows->rows.size(), 2u);

  // The ledger moved on since the first page: the later page is refused as changed state.
  add_goals(placed, 34, 1);
  // The request is unchanged, but its expected revision is now one commit behind.
  EXPECT_EQ(failed_status(browser_load_job(next)), BrowserStatus::StateChanged);

  EXPECT_EQ(failed_status(browser_load_job(view_request(placed.registry_root, "manager-a1", v::Goal{"g99"}))),
            BrowserStatus::RecordsDamaged);
  // A registry can hold several managers, so a view request without a selected id is refused
  // instead of falling back to the one that is there.
  BrowserRequest unselected = view_request(placed.registry_root, "manager-a1", v::Overview{});
  unselected.selected_orchestrator.reset();
  EXPECT_EQ(failed_status(browser_load_job(unselected)), BrowserStatus::RecordsDamaged);
}

TEST(BrowserLoadJob, DamagedFoldersAndRecordsBecomeStatusesNotCrashes) {
  testing_support::TempFolder folder;
  PlacedManager placed = storage_testing::place_manager(folder.path() / "m", "manager-a1");

  // One stray file fails the whole listing, although a good entry lies beside it.
  std::ofstream(placed.registry_root / "Not-A-Manager.json") << "{}";
  EXPECT_EQ(failed_status(
                browser_load_job(folder_request(browser_query::ListOrchestrators{}, placed.registry_root))),
            BrowserStatus::RecordsDamaged);
  // Removed so that the failures below come from the damaged record; opening the registry expects
  // the same status the stray file caused.
  fs::remove(placed.registry_root / "Not-A-Manager.json");

  // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk before
  // the next load reads it.
  std::ofstream(manager::manager_record_path(placed.workspace), std::ios::trunc) << "{\"ledger\": [1, 2";
  EXPECT_EQ(failed_status(browser_load_job(view_request(placed.registry_root, "manager-a1", v::Overview{}))),
            BrowserStatus::ReadFailed);
  // The same broken record gives RecordsDamaged when reached by opening the registry, but
  // ReadFailed when its workspace is opened or its view is read.
  EXPECT_EQ(
      failed_status(browser_load_job(folder_request(browser_query::OpenDirectory{placed.registry_root}, {}))),
      BrowserStatus::RecordsDamaged);
  EXPECT_EQ(
      failed_status(browser_load_job(folder_request(browser_query::OpenDirectory{placed.workspace}, {}))),
      BrowserStatus::ReadFailed);
}

TEST(BrowserLoadJob, TheDefaultRegistryMayNotExistYet) {
  testing_support::TempFolder folder;
  fs::create_directories(folder.path() / "config");
  // The request goes through this link, so the result shows that the path is resolved even though
  // its last part does not exist. The expected value resolves the existing parent and appends
  // "managers", because fs::canonical fails on a missing path.
  fs::create_symlink(folder.path() / "config", folder.path() / "link");
  BrowserRequest request =
      folder_request(browser_query::ListOrchestrators{}, folder.path() / "link" / "managers");
  // This flag turns a missing folder into RegistryMissing; at the end of the test, the same kind
  // of absence without it is ReadFailed.
  request.default_listing = true;
  EXPECT_EQ(
      browser_load_job(request),
      BrowserLoadResult(load_result::RegistryMissing{fs::canonical(folder.path() / "config") / "managers"}));

  // Once the folder exists, the same request gives an ordinary registry with no entries, so empty
  // and missing stay distinct.
  fs::create_directories(folder.path() / "config" / "managers");
  EXPECT_EQ(browser_load_job(request), BrowserLoadResult(load_result::Registry{
                                           fs::canonical(folder.path() / "config" / "managers"), {}}));

  // The flag excuses absence, not a relative path, which is still refused.
  request.directory = "config/managers";
  EXPECT_EQ(failed_status(browser_load_job(request)), BrowserStatus::RecordsDamaged);
  request.default_listing = false;
  request.directory = folder.path() / "config" / "absent";
  EXPECT_EQ(failed_status(browser_load_job(request)), BrowserStatus::ReadFailed);
}

}  // namespace
}  // namespace velbrin::manager_browser
