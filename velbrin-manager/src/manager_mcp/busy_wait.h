#pragma once

// The short wait a planning call makes when another writer holds the Manager's lock: agents that
// plan side by side each hold it for one transaction, so a call that tries again a few times
// within a bounded moment saves instead of answering busy.

#include <chrono>
#include <stop_token>

namespace velbrin::manager {

// Long enough for the other writers of a busy moment to finish their transactions.
inline constexpr std::chrono::milliseconds kBusyWaitBound{3000};

class BusyWait {
 public:
  explicit BusyWait(std::stop_token stop, std::chrono::milliseconds bound = kBusyWaitBound);
  // Sleeps before the next try, each pause longer than the last: false, at once, when the bound
  // has passed or a stop was requested (the client cancelled the call or left).
  bool pause();

 private:
  std::stop_token stop_;
  std::chrono::steady_clock::time_point end_;
  std::chrono::milliseconds next_{2};
};

}  // namespace velbrin::manager
