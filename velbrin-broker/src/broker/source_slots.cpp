/*
 * Keeps a locked count per source group, using source_group() for both take and return so that
 * they meet at one entry, and erases an entry whose count returns to zero.
 */
#include "broker/source_slots.h"

namespace velbrin::broker {

SourceSlots::SourceSlots(std::uint64_t per_source)
    : held_(0, IpAddressHash::random()), per_source_(per_source) {}

bool SourceSlots::try_take(const IpAddress& source) {
  std::lock_guard lock(mutex_);
  auto& count = held_[source_group(source)];
  if (count >= per_source_) return false;
  ++count;
  return true;
}

void SourceSlots::give_back(const IpAddress& source) {
  std::lock_guard lock(mutex_);
  auto it = held_.find(source_group(source));
  if (it == held_.end()) return;
  if (--it->second == 0) held_.erase(it);
}

}  // namespace velbrin::broker
