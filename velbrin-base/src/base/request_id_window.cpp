/*
 * Moves each key from the in-flight set to a recent set, with a queue beside that set to find its
 * oldest key.
 */
#include "base/request_id_window.h"

#include <algorithm>

namespace velbrin {

// At least 1, so that a full queue in finish() has a front to drop.
RequestIdWindow::RequestIdWindow(std::size_t recent_capacity)
    : capacity_(std::max<std::size_t>(recent_capacity, 1)) {}

bool RequestIdWindow::begin(const std::string& key) {
  if (in_flight_.contains(key) || recent_.contains(key)) return false;
  in_flight_.insert(key);
  return true;
}

void RequestIdWindow::finish(const std::string& key) {
  if (in_flight_.erase(key) == 0) return;
  if (order_.size() == capacity_) {
    recent_.erase(order_.front());
    order_.pop_front();
  }
  order_.push_back(key);
  recent_.insert(key);
}

}  // namespace velbrin
