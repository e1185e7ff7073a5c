// A shared pane's joiners follow its size: resizing the pane queues the new size for the room,
// numbered in the order of the terminal's output. A joined pane follows its host instead.

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "panes/terminal_sizes.h"
#include "session/terminal.h"
#include "share_state/state.h"
#include "vt/shared_screen.h"

namespace velbrin::live_share {
namespace {

using namespace std::chrono_literals;

TEST(SharedPaneResize, TheNewSizeFollowsTheOutputIntoTheRoom) {
  app::App app;
  const dock::PaneId pane =
      app.panes.insert({.label = "shell", .terminal = session::new_terminal(vt::make_locked_screen(80, 24))});
  auto& terminal = *app.panes.find(pane)->terminal;
  panes::resize_pane_terminal(app, pane, 90, 30);  // not shared yet: nothing is queued anywhere

  auto queue = session::make_host_relay_queue();
  ASSERT_TRUE(session::attach_host_relay(terminal, queue.sender));
  session::process_terminal_output(terminal, "hello");
  panes::resize_pane_terminal(app, pane, 100, 40);
  panes::resize_pane_terminal(app, pane, 100, 40);  // the same size again changes nothing

  auto output = queue.receiver.receive_for(1s);
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(std::get<session::TerminalOutputMessage>(*output).sequence, 1u);
  auto resize = queue.receiver.receive_for(1s);
  ASSERT_TRUE(resize.has_value());
  EXPECT_EQ(std::get<session::TerminalResizeMessage>(*resize), (session::TerminalResizeMessage{2, 100, 40}));
  EXPECT_FALSE(queue.receiver.receive_for(10ms).has_value());
}

// The host decides a joined screen's size: laying out the joined pane leaves it as it is.
TEST(SharedPaneResize, AJoinedPaneKeepsItsHostsSize) {
  app::App app;
  const dock::PaneId pane =
      app.panes.insert({.label = "joined",
                        .relay = share_state::make_relay_state({}, {}),
                        .terminal = session::new_terminal(vt::make_locked_screen(120, 40))});
  panes::resize_pane_terminal(app, pane, 60, 20);
  const auto screen = app.panes.find(pane)->terminal->screen();
  std::lock_guard lock(screen->mutex);
  EXPECT_EQ(screen->screen.cols, 120);
  EXPECT_EQ(screen->screen.rows, 40);
}

}  // namespace
}  // namespace velbrin::live_share
