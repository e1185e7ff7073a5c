// The join dialog's recent sessions without a display: rows from recent_live_shares.json and the
// secret store, probe results, rejoining and forgetting. Probes and joins are only inspected.

#include <gtest/gtest.h>

#include "app/app_update.h"
#include "app/window_bookkeeping.h"
#include "live_share/recent_shares.h"
#include "relay/identifiers.h"
#include "secrets/memory_secret_store.h"
#include "share_engine/saved_invites.h"

namespace velbrin::live_share {
namespace {

// Id, token and room key are generated on each call, so the fixture can call this twice and get
// two different rooms.
relay::Invite new_invite() {
  auto url = relay::parse_broker_url("ws://127.0.0.1:9/ws", true);
  return *relay::new_invite(*url, *relay::generate_share_id(), *relay::generate_share_token(),
                            *relay::generate_room_key(), "pair", true);
}

// An app with one focused main window, a memory secret store and a recent list of two rooms.
// `saved` has its invite in the store and `missing` has only its list entry, so one dialog shows
// both outcomes of the lookup.
struct Fixture {
  app::App app;
  std::shared_ptr<secrets::MemorySecretStore> store = std::make_shared<secrets::MemorySecretStore>();
  relay::Invite saved = new_invite();
  // Only the id of this second invite is kept. Nothing is stored for it, which is what leaves its
  // row without an invite.
  std::string missing = new_invite().sid.to_text();

  Fixture() {
    app::handle_window_opened(
        app, runtime::WindowOpened{std::nullopt, runtime::WindowId{1}, runtime::WindowKind::Main});
    app::handle_window_focused(app, runtime::WindowId{1});
    app.allow_insecure_loopback = true;
    app.secret_store = store;
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A list left by an earlier run of the same test would be read as this run's, so the folder
    // starts out empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    app.recent_live_share_store = folder / "recent_live_shares.json";
    EXPECT_TRUE(
        store->set(share_engine::saved_invite_user(saved.sid.to_text()), relay::build_invite(saved).view()));
    // The order matters: tests take `statuses().front()` to be the row of the saved room.
    EXPECT_TRUE(stores::save_recent_live_shares(
        app.recent_live_share_store,
        {{.room_id = saved.sid.to_text(), .title = "saved"}, {.room_id = missing, .title = "missing"}}));
  }
  runtime::Task send(runtime::AppMessage message) { return app::app_update(app, std::move(message), {}); }
  // Needs an open dialog, since the rows live in `join_dialog`. Send `OpenJoinDialog` first.
  std::vector<RecentShareStatus> statuses() const {
    std::vector<RecentShareStatus> out;
    for (const auto& row : app.join_dialog->rows) out.push_back(row.status);
    return out;
  }
};

TEST(RecentShares, OpeningListsTheSessionsAndProbesOnlySavedInvites) {
  Fixture f;
  const runtime::Task task = f.send(OpenJoinDialog{});
  EXPECT_EQ(task.items.size(), 2u);  // the focus request and one probe
  // The room without an invite is settled at once; the other stays at Checking until its probe
  // answers.
  EXPECT_EQ(f.statuses(),
            (std::vector<RecentShareStatus>{{RecentShareState::Checking, {}},
                                            {RecentShareState::Unavailable, "Saved invite is missing"}}));
  // Isolated: no list.
  Fixture isolated;
  (void)app::app_update(isolated.app, OpenJoinDialog{}, {.isolated = true});
  // This fixture has the same two rooms on disk, so the empty list comes from the isolated flag
  // alone.
  EXPECT_TRUE(isolated.app.join_dialog->rows.empty());
}

TEST(RecentShares, ProbeResultsOfTheCurrentListSetTheStatus) {
  Fixture f;
  f.send(OpenJoinDialog{});
  const std::string room = f.saved.sid.to_text();
  // Taken before the recheck, which starts a new generation and makes this number stale.
  const std::uint64_t generation = f.app.join_dialog->generation;
  f.send(RecheckSavedInvites{});
  f.send(SavedInviteProbeResult{invite_probe::Reachable{}, room, generation});
  // Had the stale answer been accepted, Reachable would have moved the row out of Checking.
  EXPECT_EQ(f.statuses().front().state, RecentShareState::Checking);
  f.send(SavedInviteProbeResult{invite_probe::Rejected{"room closed"}, room, f.app.join_dialog->generation});
  EXPECT_EQ(f.statuses().front(), (RecentShareStatus{RecentShareState::Unavailable, "room closed"}));
}

TEST(RecentShares, RejoiningUsesTheSavedInviteAndAFailureMarksTheRow) {
  Fixture f;
  f.send(OpenJoinDialog{});
  // Without a stored invite there is nothing to join with, so no task comes back and the dialog
  // shows the reason.
  EXPECT_TRUE(f.send(JoinSavedInvite{f.missing}).empty());
  EXPECT_EQ(f.app.join_dialog->error,
            "The saved invite is missing. Paste a fresh invite or forget this session.");

  const std::string room = f.saved.sid.to_text();
  const runtime::Task join = f.send(JoinSavedInvite{room});
  ASSERT_EQ(join.items.size(), 1u);
  EXPECT_TRUE(f.app.join_dialog->connecting);
  EXPECT_EQ(f.app.join_dialog->joining_room, room);
  EXPECT_EQ(f.statuses().front().state, RecentShareState::Joining);
  // A probe answer for the room being joined is ignored.
  f.send(SavedInviteProbeResult{invite_probe::Reachable{}, room, f.app.join_dialog->generation});
  EXPECT_EQ(f.statuses().front().state, RecentShareState::Joining);

  // The failure carries the current generation, as a probe result does. It clears `joining_room`,
  // and the row takes the status derived from the error text.
  f.send(JoinResult{fail(std::string("Live Share room is already closed")), f.app.join_dialog->generation});
  EXPECT_FALSE(f.app.join_dialog->joining_room.has_value());
  EXPECT_EQ(f.statuses().front(), recent_status_after_failure("Live Share room is already closed"));
  // The line above compares with the same helper the status is expected to come from, so this one
  // separately rules out a row stuck at Joining.
  EXPECT_NE(f.statuses().front().state, RecentShareState::Joining);
}

TEST(RecentShares, ForgettingRemovesTheInviteTheFileEntryAndTheRow) {
  Fixture f;
  f.send(OpenJoinDialog{});
  const std::string room = f.saved.sid.to_text();
  f.send(ForgetSavedInvite{room});
  EXPECT_EQ(f.app.join_dialog->rows.size(), 1u);
  // The first unwrapping is of the store's result, which must be a success; the optional inside it
  // must then be empty.
  EXPECT_FALSE(*f.store->get(share_engine::saved_invite_user(room)));
  EXPECT_EQ(stores::load_recent_live_shares(f.app.recent_live_share_store).size(), 1u);
}

}  // namespace
}  // namespace velbrin::live_share
