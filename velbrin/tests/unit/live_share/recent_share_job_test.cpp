// Remembering a joined room: its invite goes to the secret store and the room to the recent list
// as one unit; a list that cannot be saved leaves the store as it was.

#include "share_engine/recent_share_job.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "secrets/memory_secret_store.h"
#include "share_engine/saved_invites.h"
#include "testing/count_lines.h"
#include "testing/temp_folder.h"

namespace velbrin::live_share {
namespace {

namespace fs = std::filesystem;

// The memory store, with chosen operations failing.
class FlakyStore final : public secrets::SecretStore {
 public:
  secrets::SecretResult<std::optional<std::string>> get(std::string_view user) override {
    if (fail_get) return fail(secrets::SecretStoreError{"locked"});
    return inner.get(user);
  }
  secrets::SecretResult<void> set(std::string_view user, std::string_view secret) override {
    if (++sets > sets_allowed) return fail(secrets::SecretStoreError{"no set"});
    return inner.set(user, secret);
  }
  secrets::SecretResult<void> delete_secret(std::string_view user) override {
    if (fail_delete) return fail(secrets::SecretStoreError{"no delete"});
    return inner.delete_secret(user);
  }
  std::optional<std::string> held(std::string_view room) {
    return *inner.get(share_engine::saved_invite_user(room));
  }

  secrets::MemorySecretStore inner;
  bool fail_get = false, fail_delete = false;
  int sets = 0, sets_allowed = 1000;
};

stores::RecentLiveShare room(std::string id, std::int64_t at) {
  return {.room_id = std::move(id), .title = "t", .connected_at_ms = at};
}

struct Fixture {
  testing_support::TempFolder temp;
  fs::path list = temp.path() / "recent_live_shares.json";
  // A folder where the file should be: the list cannot be saved.
  fs::path unwritable = temp.path() / "blocked";
  FlakyStore store;
  relay::SecretText invite{"  invite text as given  "};
  Fixture() { fs::create_directories(unwritable / "recent_live_shares.json"); }
};

TEST(RecentShareJob, StoresTheInviteVerbatimUnderTheRoomAndRecordsTheRoom) {
  Fixture f;
  EXPECT_EQ(share_engine::persist_recent_share(room("r/1+x", 5), f.invite, f.store, f.list), std::nullopt);
  EXPECT_EQ(*f.store.inner.get("live-share-invite:r/1+x"),
            std::optional<std::string>("  invite text as given  "));
  ASSERT_EQ(stores::load_recent_live_shares(f.list).size(), 1u);
  // The same room again replaces its entry and its invite.
  EXPECT_EQ(
      share_engine::persist_recent_share(room("r/1+x", 6), relay::SecretText("second"), f.store, f.list),
      std::nullopt);
  EXPECT_EQ(stores::load_recent_live_shares(f.list), std::vector{room("r/1+x", 6)});
  EXPECT_EQ(f.store.held("r/1+x"), std::optional<std::string>("second"));
}

TEST(RecentShareJob, AListThatCannotBeSavedPutsTheStoreBackAsItWas) {
  Fixture f;
  const auto path = f.unwritable / "recent_live_shares.json";
  EXPECT_EQ(share_engine::persist_recent_share(room("new", 1), f.invite, f.store, path),
            std::optional<std::string>("recent Live Share history could not be saved"));
  EXPECT_EQ(f.store.held("new"), std::nullopt);

  ASSERT_TRUE(f.store.inner.set(share_engine::saved_invite_user("old"), "earlier"));
  EXPECT_EQ(share_engine::persist_recent_share(room("old", 1), f.invite, f.store, path),
            std::optional<std::string>("recent Live Share history could not be saved"));
  EXPECT_EQ(f.store.held("old"), std::optional<std::string>("earlier"));
}

TEST(RecentShareJob, AFailedRollbackIsLoggedAndTheSaveFailureReported) {
  Fixture f;
  ASSERT_TRUE(f.store.inner.set(share_engine::saved_invite_user("old"), "earlier"));
  f.store.sets_allowed = 1;  // the invite is stored, putting the earlier one back fails
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(share_engine::persist_recent_share(room("old", 1), f.invite, f.store,
                                               f.unwritable / "recent_live_shares.json"),
            std::optional<std::string>("recent Live Share history could not be saved"));
  // The list's own failure lines come first.
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(
      logged.ends_with("\n[velbrin] failed to roll back an unindexed Live Share credential: secret "
                       "store backend error: no set\n"))
      << logged;
}

TEST(RecentShareJob, StoreFailuresEndTheJobBeforeAnythingChanges) {
  Fixture f;
  f.store.fail_get = true;
  EXPECT_EQ(share_engine::persist_recent_share(room("a", 1), f.invite, f.store, f.list),
            std::optional<std::string>("secret store backend error: locked"));
  f.store.fail_get = false;
  f.store.sets_allowed = 0;
  EXPECT_EQ(share_engine::persist_recent_share(room("a", 1), f.invite, f.store, f.list),
            std::optional<std::string>("secret store backend error: no set"));
  EXPECT_FALSE(fs::exists(f.list));
}

TEST(RecentShareJob, RoomsThatFallOffTheListLoseTheirInvites) {
  Fixture f;
  for (int i = 1; i <= 8; ++i)
    ASSERT_EQ(
        share_engine::persist_recent_share(room("r" + std::to_string(i), i * 10), f.invite, f.store, f.list),
        std::nullopt);
  // Newest: the oldest room goes.
  ASSERT_EQ(share_engine::persist_recent_share(room("r9", 90), f.invite, f.store, f.list), std::nullopt);
  EXPECT_EQ(f.store.held("r1"), std::nullopt);
  EXPECT_TRUE(f.store.held("r2"));
  // Older than all eight kept: stored, then removed again, and still a success.
  ASSERT_EQ(share_engine::persist_recent_share(room("ancient", 0), f.invite, f.store, f.list), std::nullopt);
  EXPECT_EQ(f.store.held("ancient"), std::nullopt);
  EXPECT_EQ(stores::load_recent_live_shares(f.list).size(), 8u);
  // A failed removal is logged; the job still succeeds.
  f.store.fail_delete = true;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(share_engine::persist_recent_share(room("r10", 100), f.invite, f.store, f.list), std::nullopt);
  // Sessions that earlier tests started may still log their end from their own threads.
  EXPECT_EQ(testing_support::count_lines(::testing::internal::GetCapturedStderr(),
                                         "[velbrin] failed to remove evicted Live Share invite credential: "
                                         "secret store backend error: no delete"),
            1u);
  EXPECT_TRUE(f.store.held("r2"));
}

}  // namespace
}  // namespace velbrin::live_share
