#pragma once

// The status notice's slice of the application state: the short text at the end of the status
// bar, with the instant it was set. Every feature speaks to the status bar through it.

#include <chrono>
#include <optional>
#include <string>

namespace velbrin::runtime {

struct StatusNotice {
  std::string text;
  std::chrono::steady_clock::time_point posted;
};

struct StatusNoticeState {
  std::optional<StatusNotice> status_notice;
};

void show_status_notice(StatusNoticeState& notice, std::string text);

}  // namespace velbrin::runtime
