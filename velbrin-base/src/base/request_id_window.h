#pragma once

// The request ids a session must not see again: those of requests still in flight, and a bounded
// window of the most recently finished ones. Older ids leave the window, so a session may make any
// number of requests.

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>

namespace velbrin {

inline constexpr std::size_t kRecentRequestIds = 4096;

class RequestIdWindow {
 public:
  explicit RequestIdWindow(std::size_t recent_capacity = kRecentRequestIds);

  // Takes the key as in flight; false, and nothing changes, when it is in flight or recent.
  bool begin(const std::string& key);
  // The key's request is answered (or cancelled): it moves into the recent window, which lets go
  // of its oldest key when full. A key not in flight is ignored.
  void finish(const std::string& key);
  // A key in flight whose request was refused: it was never used.
  void forget(const std::string& key) { in_flight_.erase(key); }
  bool in_flight(const std::string& key) const { return in_flight_.contains(key); }

 private:
  std::size_t capacity_;
  std::unordered_set<std::string> in_flight_;
  std::unordered_set<std::string> recent_;
  std::deque<std::string> order_;  // recent keys, oldest first
};

}  // namespace velbrin
