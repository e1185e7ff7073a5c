#pragma once

// How a wait on a native terminal surface ended. Plain values, so that the application's messages
// can carry them; their names appear in log lines.

#include <cstdint>
#include <string_view>

namespace velbrin::native_pane {

enum class HideWaitResult : std::uint8_t { Pending = 0, Hidden = 1, Superseded = 2, WorkerExited = 3 };
enum class PresentWaitResult : std::uint8_t {
  NotPresented = 0,
  Presented = 1,
  Superseded = 2,
  WorkerExited = 3
};
enum class VisibleWaitResult : std::uint8_t {
  NotRequested = 0,
  Visible = 1,
  Superseded = 2,
  WorkerExited = 3,
  TimedOut = 4
};
std::string_view hide_wait_name(HideWaitResult result);
std::string_view present_wait_name(PresentWaitResult result);
std::string_view visible_wait_name(VisibleWaitResult result);

}  // namespace velbrin::native_pane
