// Pushing a changed session description to a running room: what reaches the host loop's command
// queue, and what the stored copy says afterwards.

#include <gtest/gtest.h>

#include <thread>

#include "share_engine/session_metadata_update.h"
#include "share_engine/share_room.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine {
namespace {

// Only the folder varies, so two descriptions are equal exactly when their folders are.
relay::payload::SessionMetadata described(std::string folder) {
  relay::payload::SessionMetadata metadata;
  metadata.label = "project";
  metadata.caption = "Shell";
  relay::SessionSummary summary;
  summary.folder = std::move(folder);
  summary.location = "workstation";
  metadata.summary = std::move(summary);
  return metadata;
}

// A room's handle without an engine: the test reads the command queue the engine would.
struct Room {
  // Room for two commands, so a test can fill the queue with two sends.
  SharingCommandQueue commands = std::make_shared<job_threads::BoundedQueue<SharingCommand>>(2);
  // The handle below shares this same object, so current() sees whatever the update under test
  // stores.
  SharedSessionMetadata stored =
      std::make_shared<share_state::Guarded<relay::payload::SessionMetadata>>(described("/src/a"));
  ShareHandle handle{commands,
                     session::new_terminal(vt::make_locked_screen(80, 24)),
                     share_state::make_sharing_state(std::nullopt, {}),
                     stored,
                     1,
                     EngineThread()};

  // Copies the description out while the guard is held. The result is dereferenced unchecked, so
  // this is only for a copy that has not been poisoned.
  relay::payload::SessionMetadata current() {
    return *stored->with([](relay::payload::SessionMetadata& m) { return m; });
  }
  // The folders of the metadata updates queued so far, in order.
  std::vector<std::string> queued_folders() {
    // Draining the queue also discards other commands, which frees their places. The test is the
    // only reader, so a command counted by size() is still there for receive().
    std::vector<std::string> folders;
    while (commands->size() > 0) {
      auto command = commands->receive();
      if (auto* update = std::get_if<sharing_command::MetadataUpdate>(&*command))
        folders.push_back(update->metadata.summary->folder);
    }
    return folders;
  }
};

TEST(SessionMetadataUpdate, OnlyAChangedDescriptionIsQueuedAndThenStored) {
  Room room;
  // This equals the stored copy, so nothing is queued. The next call queues /src/b and stores it,
  // which makes the third a repeat as well: three successes, one command.
  EXPECT_TRUE(live_share_session_metadata(room.handle, described("/src/a")));
  EXPECT_TRUE(live_share_session_metadata(room.handle, described("/src/b")));
  EXPECT_TRUE(live_share_session_metadata(room.handle, described("/src/b")));
  EXPECT_EQ(room.queued_folders(), std::vector<std::string>{"/src/b"});
  EXPECT_EQ(room.current(), described("/src/b"));
}

TEST(SessionMetadataUpdate, AFullQueueKeepsTheOldCopySoTheNextRefreshTriesAgain) {
  Room room;
  // Two commands fill the queue, and with no engine to read them the update has no place to go.
  ASSERT_TRUE(room.commands->try_send(sharing_command::RevokeInvite{}));
  ASSERT_TRUE(room.commands->try_send(sharing_command::RevokeInvite{}));
  auto refused = live_share_session_metadata(room.handle, described("/src/b"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "sharing command queue is unavailable");
  // The copy may change only after the command is queued. Had it become /src/b here, the retry
  // below would look unchanged and joiners would never be told.
  EXPECT_EQ(room.current(), described("/src/a"));

  EXPECT_TRUE(room.queued_folders().empty());  // the engine took the two revokes
  // The same description that was refused now goes through, because the copy still says /src/a and
  // the queue has space.
  EXPECT_TRUE(live_share_session_metadata(room.handle, described("/src/b")));
  EXPECT_EQ(room.queued_folders(), std::vector<std::string>{"/src/b"});
}

TEST(SessionMetadataUpdate, InvalidTextsAndAPoisonedCopyAreRefusedWithTheirTexts) {
  Room invalid;
  // The explicit length of 6 keeps the NUL byte and the letter after it; without it the string
  // would end at "/src".
  auto refused = live_share_session_metadata(invalid.handle, described(std::string("/src\0a", 6)));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "Live Share session metadata is invalid: sealed payload contains invalid bounded text");
  // An invalid description is turned away before it reaches the queue.
  EXPECT_TRUE(invalid.queued_folders().empty());

  Room poisoned;
  // A poisoned copy cannot be compared with the new description, so the update reports an error
  // and queues nothing.
  poisoned.stored->poison();
  refused = live_share_session_metadata(poisoned.handle, described("/src/b"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "sharing metadata state is unavailable");
  EXPECT_TRUE(poisoned.queued_folders().empty());
}

}  // namespace
}  // namespace velbrin::share_engine
