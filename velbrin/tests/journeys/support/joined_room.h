#pragma once

// A live-share room the test hosts on a loopback broker, joined from the window's join dialog:
// the test plays the host's terminal, the window is the joiner.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

#include "session/terminal.h"
#include "share_engine/share_room.h"
#include "tests/support/broker_client.h"

// After the program's headers: X11's macros would rewrite their names.
#include "journey.h"

namespace velbrin::journeys {

// A window that takes invites naming a ws:// broker on this machine.
JourneyOptions loopback_journey_options();

// Runs `act` and waits until the window looks different.
bool changes(Journey& journey, const std::function<void()>& act);

// Types `invite` into the join dialog, opened from the command palette, and presses Join.
::testing::AssertionResult join_from_dialog(Journey& journey, std::string_view invite);

class JoinedRoom {
 public:
  // The host's terminal has this size.
  JoinedRoom(std::uint16_t host_columns, std::uint16_t host_rows);

  // Opens a room for the test's terminal and joins it from the window's join dialog.
  ::testing::AssertionResult join();

  // What the host's shell writes.
  void host_output(std::string_view bytes);
  // The host's pane is resized: its terminal re-wraps and the share tells the joiner.
  void host_resize(std::uint16_t columns, std::uint16_t rows);
  void stop_sharing();
  std::uint64_t join_attempts();
  Journey& journey() { return journey_; }

 private:
  broker::testing::RunningBroker broker_;
  Journey journey_;
  std::shared_ptr<session::Terminal> terminal_;
  std::unique_ptr<share_engine::ShareHandle> share_;
};

}  // namespace velbrin::journeys
