#pragma once

// A short list of kept values, newest first and at most `capacity` long, shared between threads.
// The lock is held only while the list is searched or changed, never while a value is made; values
// are handed out shared, so a reader keeps one alive after the list has let it go.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace velbrin::manager {

template <class Key, class Value>
class NewestFirstMemo {
 public:
  explicit NewestFirstMemo(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

  // The value kept under the newest key `matches` accepts; null when none does.
  template <class Match>
  std::shared_ptr<const Value> find(const Match& matches) const {
    std::lock_guard lock(mutex_);
    const auto it = std::ranges::find_if(entries_, [&](const Entry& entry) { return matches(entry.key); });
    if (it == entries_.end()) return nullptr;
    return it->value;
  }

  // Keeps `value` first, after dropping every entry whose key `replaced` accepts and then, when the
  // list is full, the oldest.
  template <class Replaced>
  void keep(Key key, std::shared_ptr<const Value> value, const Replaced& replaced) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& entry) { return replaced(entry.key); });
    if (entries_.size() >= capacity_) entries_.pop_back();
    entries_.insert(entries_.begin(), Entry{std::move(key), std::move(value)});
  }

 private:
  struct Entry {
    Key key;
    std::shared_ptr<const Value> value;
  };

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace velbrin::manager
