/*
 * Checks what a plain load makes of a Manager on disk, both intact and with one piece damaged. The
 * registry entry, the registration and the record in the workspace's state folder must agree on
 * the Manager's id and place, or the load is refused. An entry of the older form holds the record
 * itself and has no registration. Most checks compare the whole error text, so a changed wording
 * fails here, while views are checked by their error code.
 */
#include <gtest/gtest.h>

#include "manager_storage/manager_loading.h"
#include "manager_storage/storage_lock.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// Works for plain loads and for both ways of opening a Manager, whatever type they return, because
// it looks only at success or the error.
template <class T>
std::string format_text(const StorageResult<T>& result) {
  return result ? std::string("<ok>") : storage_error_text(result.error());
}

TEST(ManagerLoading, LoadsAVerifiedManager) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  auto loaded = load_manager(placed.registry_root, placed.id);
  ASSERT_TRUE(loaded) << error_text(loaded);
  EXPECT_TRUE(workspace_snapshot_equals(loaded->snapshot, placed.record));
  EXPECT_EQ(loaded->record_path, manager_record_path(placed.workspace));
  // The anchor is optional, so it is tested before it is followed; the older entry form leaves it
  // empty.
  ASSERT_TRUE(loaded->anchor);
  EXPECT_TRUE(home_anchor_equals(*loaded->anchor, placed.anchor));

  auto scope = open_manager_view(placed.registry_root, placed.id);
  ASSERT_TRUE(scope);
  EXPECT_EQ(scope->record_path, manager_record_path(placed.workspace));
  // Loading takes no lock: a held record lock does not stop it.
  auto held = lock_manager_storage(loaded->record_path);
  ASSERT_TRUE(held);
  // held stays in scope until the test ends, so this view opens while the lock object is still
  // alive.
  EXPECT_TRUE(open_manager_view(placed.registry_root, placed.id));
}

// A record handed in by the caller's reader (the locked reload's reused record) passes the same
// registration checks as one read from the file.
TEST(ManagerLoading, ARecordFromTheCallersReaderIsCheckedAgainstTheRegistration) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  std::filesystem::path asked;
  auto hand_in = [&](WorkspaceSnapshot record) {
    // The returned reader outlives the call to hand_in, so it keeps its own copy of record. asked
    // belongs to the test and can be captured by reference, which lets the test see the path.
    return [&asked, record](const std::filesystem::path& path) -> StorageResult<WorkspaceSnapshot> {
      asked = path;
      return record;
    };
  };
  auto loaded = load_manager_with(placed.registry_root, placed.id, hand_in(placed.record));
  ASSERT_TRUE(loaded) << error_text(loaded);
  // The reader was asked for the record in the registered workspace, not for the registry entry.
  EXPECT_EQ(asked, manager_record_path(placed.workspace));

  // Two records with one wrong field each: the first has a foreign id, the second a foreign
  // workspace. A check of just one of these fields would let the other record through.
  WorkspaceSnapshot other_id = placed.record;
  other_id.id = "manager-other";
  WorkspaceSnapshot other_workspace = placed.record;
  other_workspace.settings.workspace = folder.path() / "elsewhere";
  for (const WorkspaceSnapshot& record : {other_id, other_workspace})
    EXPECT_EQ(format_text(load_manager_with(placed.registry_root, placed.id, hand_in(record))),
              "invalid Manager record: " + std::string(storage_text::kDataMismatch));
}

TEST(ManagerLoading, RelativeRootsAreRefusedBeforeTheDisk) {
  EXPECT_EQ(format_text(open_manager("registry", "manager-a1")), "Manager storage requires an absolute path");
  EXPECT_EQ(format_text(open_manager_for_update("registry", "manager-a1")),
            "Manager storage requires an absolute path");
  // A view reports a code instead of a text: InvalidRequest for a relative root, and Unavailable,
  // in the next test, for an absolute root that cannot be used.
  EXPECT_EQ(open_manager_view("registry", "manager-a1").error(), TransactionErrorCode::InvalidRequest);
}

TEST(ManagerLoading, RegistryRootThatIsAFileIsUnavailable) {
  testing_support::TempFolder folder;
  // The root exists but is not a directory. It gets the same code as a missing one, so callers of
  // the view cannot tell the two apart.
  write_file(folder.path() / "file", "");
  EXPECT_EQ(open_manager_view(folder.path() / "file", "manager-a1").error(),
            TransactionErrorCode::Unavailable);
  EXPECT_EQ(open_manager_view(folder.path() / "missing", "manager-a1").error(),
            TransactionErrorCode::Unavailable);
}

TEST(ManagerLoading, OlderFormEntryIsItsOwnRecord) {
  testing_support::TempFolder folder;
  // The test does not create the workspace /w, and the load still succeeds: an entry of this form
  // is complete without the workspace's files.
  const WorkspaceSnapshot record = record_for("/w", "manager-old1");
  const auto entry = folder.path() / "manager-old1.json";
  ASSERT_TRUE(write_manager_record(entry, record, WriteMode::create_new));
  auto loaded = load_manager(folder.path(), "manager-old1");
  ASSERT_TRUE(loaded) << error_text(loaded);
  // The load reports the resolved path. The temporary folder may itself lie behind a link, so the
  // expected path is resolved as well.
  EXPECT_EQ(loaded->record_path, std::filesystem::canonical(entry));
  EXPECT_FALSE(loaded->anchor);
  // The copy is valid JSON but still holds the id manager-old1 under the file name manager-old2.
  // The name and the id must match, so an entry cannot be duplicated by copying its file.
  std::filesystem::copy_file(entry, folder.path() / "manager-old2.json");
  EXPECT_EQ(format_text(load_manager(folder.path(), "manager-old2")),
            "invalid Manager record: Manager file identity mismatch");
}

TEST(ManagerLoading, TheEntryIsBoundedLikeEveryRecord) {
  testing_support::TempFolder folder;
  // One byte over the cap is refused for its size, before its content matters.
  write_file(folder.path() / "manager-big.json", std::string(kManagerFileCap + 1, ' '));
  EXPECT_EQ(format_text(load_manager(folder.path(), "manager-big")), "Manager record exceeds 16777216 bytes");
  // Exactly at the cap the file is read and parsed. It holds nothing but spaces, so the parser
  // reaches the end at column 16777216, which shows that the bound includes the cap itself.
  write_file(folder.path() / "manager-big.json", std::string(kManagerFileCap, ' '));
  EXPECT_EQ(format_text(load_manager(folder.path(), "manager-big")),
            "invalid Manager record: EOF while parsing a value at line 1 column 16777216");
}

TEST(ManagerLoading, MovedOrMismatchedPiecesAreRefused) {
  const std::string scope_changed = "invalid Manager record: Manager directory index scope changed";
  const struct {
    const char* name;
    std::function<void(const PlacedManager&)> damage;
    std::string error;
  } cases[] = {
      {"index version 2",
       [](const PlacedManager& m) {
         std::filesystem::remove(registry_entry_path(m.anchor.location));
         HomeLocation location = m.anchor.location;
         // Everything but the version still fits, so the version alone is enough to refuse the
         // entry.
         location.version = 2;
         ASSERT_TRUE(write_registry_index(registry_entry_path(m.anchor.location), location));
       },
       scope_changed},
      {"index of another root",
       [](const PlacedManager& m) {
         std::filesystem::remove(registry_entry_path(m.anchor.location));
         HomeLocation location = m.anchor.location;
         // The entry lies in one registry and names its parent folder as the root. An index file
         // is therefore valid only in the registry it was written for.
         location.registry_root = m.registry_root.parent_path();
         ASSERT_TRUE(write_registry_index(registry_entry_path(m.anchor.location), location));
       },
       scope_changed},
      {"state folder replaced by a link to a copy",
       [](const PlacedManager& m) {
         const auto state = manager_state_folder(m.workspace);
         // The files behind the link are intact; the load refuses the folder because it is a link,
         // not because of its contents.
         std::filesystem::rename(state, m.workspace.parent_path() / "copy");
         std::filesystem::create_directory_symlink(m.workspace.parent_path() / "copy", state);
       },
       "invalid Manager record: Manager state directory is unavailable or redirected"},
      {"registration of another Manager",
       [](const PlacedManager& m) {
         const auto path = manager_registration_path(m.workspace);
         std::filesystem::remove(path);
         HomeAnchor anchor = m.anchor;
         // Only the id in the registration changes, while the record and the index still agree
         // with each other. All three have to match.
         anchor.location.manager_id = "manager-other";
         ASSERT_TRUE(write_manager_registration_file(path, anchor));
       },
       "invalid Manager record: Manager directory registration changed"},
      {"record of another Manager",
       [](const PlacedManager& m) {
         // Here the registration is right and the record is the odd one out, which gives a
         // different text from the case above.
         ASSERT_TRUE(write_manager_record(manager_record_path(m.workspace),
                                          record_for(m.workspace, "manager-other"), WriteMode::replace));
       },
       "invalid Manager record: Manager data does not match its directory registration"},
      {"registration missing",
       [](const PlacedManager& m) { std::filesystem::remove(manager_registration_path(m.workspace)); }, ""},
  };
  for (const auto& c : cases) {
    testing_support::TempFolder folder;
    const PlacedManager placed = place_manager(folder.path());
    c.damage(placed);
    auto loaded = load_manager(placed.registry_root, placed.id);
    ASSERT_FALSE(loaded) << c.name;
    // A missing file is reported as an I/O error of kind not_found, not as an invalid record, so
    // callers can tell absence from damage. An empty error text in the table selects this branch.
    if (c.error.empty()) {
      // Must hold before std::get below, which throws when the variant holds another type.
      ASSERT_TRUE(std::holds_alternative<storage_error::Io>(loaded.error())) << c.name;
      EXPECT_EQ(std::get<storage_error::Io>(loaded.error()).error.kind, IoErrorKind::not_found);
    } else {
      EXPECT_EQ(storage_error_text(loaded.error()), c.error) << c.name;
    }
  }
}

TEST(ManagerLoading, ReceiptComparisonUsesSamePath) {
  CreationReceipt a = receipt_for("/w");
  CreationReceipt b = a;
  // As std::filesystem paths, /w and /w/ are unequal, because the trailing slash adds an empty
  // last element. The receipt comparison has to treat them as the same place, so plain == would
  // not do.
  b.resolved_workspace = "/w/";
  EXPECT_TRUE(creation_receipt_equals(a, b));
  b.request_id = "request-2";
  EXPECT_FALSE(creation_receipt_equals(a, b));
  // Undoes the changed request id, so the next difference comes from the catalog alone.
  b = a;
  // Only one receipt has a catalog now, which counts as a difference.
  b.catalog = CreationCatalogSource{"/c/projects.toml", std::string(64, 'a')};
  EXPECT_FALSE(creation_receipt_equals(a, b));
  // The doubled slash does not matter to the path comparison, and the fingerprints are equal, so
  // the receipts match again.
  a.catalog = CreationCatalogSource{"/c//projects.toml", std::string(64, 'a')};
  EXPECT_TRUE(creation_receipt_equals(a, b));
  a.catalog->fingerprint = std::string(64, 'b');
  EXPECT_FALSE(creation_receipt_equals(a, b));
}

}  // namespace
}  // namespace velbrin::manager
