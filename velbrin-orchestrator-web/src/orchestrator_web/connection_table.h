#pragma once
// The web host's open connections in the order they came. At the cap a new connection lets go
// of the oldest one that is waiting (for its next request, or for its client to read an answer),
// so idle, half-sent or unread connections can never lock a real request out; when every held
// connection is busy with a request, the new one is refused.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace velbrin::orchestrator_web {

template <class Handle>
class ConnectionTable {
 public:
  struct Admission {
    std::optional<std::uint64_t> id;  // none: refused
    std::optional<Handle> let_go;     // the connection to close to make room
  };

  explicit ConnectionTable(std::size_t cap) : cap_(cap == 0 ? 1 : cap) {}

  // Registers a new connection, which waits for its first request.
  Admission admit(Handle handle) {
    std::lock_guard lock(mutex_);
    Admission admission;
    if (held() >= cap_) {
      if (entries_.size() >= 2 * cap_) return admission;
      auto oldest = entries_.begin();
      while (oldest != entries_.end() && !(oldest->waiting && !oldest->letting_go)) ++oldest;
      if (oldest == entries_.end()) return admission;
      oldest->letting_go = true;
      ++letting_go_;
      admission.let_go = oldest->handle;
    }
    const std::uint64_t id = next_id_++;
    entries_.push_back(Entry{id, std::move(handle)});
    by_id_.emplace(id, std::prev(entries_.end()));
    admission.id = id;
    return admission;
  }

  // Whether the connection is waiting for a request (and may be let go).
  void set_waiting(std::uint64_t id, bool waiting) {
    std::lock_guard lock(mutex_);
    if (const auto found = by_id_.find(id); found != by_id_.end()) found->second->waiting = waiting;
  }

  // A connection asked to go that had a request in hand after all: it counts again.
  void keep(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = by_id_.find(id);
    if (found == by_id_.end() || !found->second->letting_go) return;
    found->second->letting_go = false;
    --letting_go_;
  }

  void forget(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = by_id_.find(id);
    if (found == by_id_.end()) return;
    if (found->second->letting_go) --letting_go_;
    entries_.erase(found->second);
    by_id_.erase(found);
  }

  // Whether one more may be taken now: connections let go still hold their descriptors until they
  // are gone, and at most as many as the cap may be on their way out.
  bool has_room() const {
    std::lock_guard lock(mutex_);
    return entries_.size() < 2 * cap_;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::uint64_t id;
    Handle handle;
    bool waiting = true;
    bool letting_go = false;
  };

  std::size_t held() const { return entries_.size() - letting_go_; }

  const std::size_t cap_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // oldest first
  std::unordered_map<std::uint64_t, typename std::list<Entry>::iterator> by_id_;
  std::size_t letting_go_ = 0;
  std::uint64_t next_id_ = 1;
};

}  // namespace velbrin::orchestrator_web
