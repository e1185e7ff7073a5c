// Dropping a share's handle stops its engine and waits for the room's close, so that a program
// that exits right after still tells the broker.

#include <gtest/gtest.h>

#include <atomic>

#include "app/shutdown_steps.h"
#include "share_engine/share_room.h"
#include "testing/eventually.h"
#include "vt/shared_screen.h"

namespace velbrin::share_engine {
namespace {

struct StubEngine {
  SharingCommandQueue commands = std::make_shared<job_threads::BoundedQueue<SharingCommand>>(4);
  std::shared_ptr<std::atomic<bool>> room_closed = std::make_shared<std::atomic<bool>>(false);

  // Runs until StopSharing arrives, then "closes the room".
  EngineThread start() const {
    return EngineThread([commands = commands, closed = room_closed] {
      while (std::optional<SharingCommand> command = commands->receive()) {
        if (std::holds_alternative<sharing_command::StopSharing>(*command)) break;
      }
      closed->store(true);
    });
  }
  std::unique_ptr<ShareHandle> handle() const {
    return std::make_unique<ShareHandle>(
        commands, session::new_terminal(vt::make_locked_screen(80, 24)),
        share_state::make_sharing_state(std::nullopt, {}),
        std::make_shared<share_state::Guarded<relay::payload::SessionMetadata>>(), 1, start());
  }
};

TEST(ShareHandleStop, DroppingTheHandleReturnsOnlyOnceTheEngineClosedTheRoom) {
  StubEngine engine;
  std::unique_ptr<ShareHandle> handle = engine.handle();
  EXPECT_FALSE(engine.room_closed->load());
  handle.reset();
  EXPECT_TRUE(engine.room_closed->load());
}

TEST(ShareHandleStop, AStopRequestReachesTheEngineWithoutWaitingForIt) {
  StubEngine engine;
  std::unique_ptr<ShareHandle> handle = engine.handle();
  handle->request_stop();
  EXPECT_TRUE(testing_support::eventually([&] { return engine.room_closed->load(); }));
}

// Closing the program tells every shared room to close before any session is stopped.
TEST(ShareHandleStop, AProgramCloseStopsEveryShareFirst) {
  StubEngine engine;
  app::App app;
  const dock::PaneId shared = app.panes.insert({.label = "shell", .share_host = engine.handle()});
  app::handle_close_requested(app, runtime::ExitAfterShutdown{}, std::nullopt);
  EXPECT_TRUE(testing_support::eventually([&] { return engine.room_closed->load(); }));
  // The pane still holds its handle: the close request itself stopped the share.
  ASSERT_NE(app.panes.find(shared), nullptr);
  EXPECT_TRUE(app.panes.find(shared)->share_host);
}

}  // namespace
}  // namespace velbrin::share_engine
