#pragma once
// The web host's open connections in the order they came. At the cap a new connection lets go
// of the oldest one that is waiting (for its next request, or for its client to read an answer),
// one that never sent a request before one that did, so idle, half-sent or unread connections can
// never lock a real request or a real client out; when every held connection is busy with a
// request, the new one is refused. A connection first has a moment to send its request in: one
// past it goes before one still in it, and while every waiting connection it could push out is
// that young an idle newcomer is not taken (it waits, its request to come with it), so a flood of
// idle connections cannot push a client out between its connect and its request. A newcomer
// whose whole request head has come needs no wait: a request outranks idle connections. One
// source holds at most its own share: past it, its newcomers let go of its own connections and
// never of another source's, and the first moment holds among them as well, since every local
// program shares one source.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velbrin::orchestrator_web {

template <class Handle>
class ConnectionTable {
 public:
  using Clock = std::chrono::steady_clock;

  struct Admission {
    std::optional<std::uint64_t> id;  // none: refused
    std::optional<Handle> let_go;     // the connection to close to make room
  };

  ConnectionTable(std::size_t cap, std::size_t per_source, Clock::duration grace)
      : cap_(cap == 0 ? 1 : cap), per_source_(per_source == 0 ? 1 : per_source), grace_(grace) {}

  // Registers a new connection from `source`, taken at `now`, which waits for its first request.
  Admission admit(Handle handle, std::string source, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Admission admission;
    const bool source_full = held_from(source) >= per_source_;
    if (source_full || held() >= cap_) {
      if (entries_.size() >= 2 * cap_) return admission;
      const auto victim = next_to_go(source_full ? &source : nullptr, now);
      if (victim == entries_.end()) return admission;
      victim->letting_go = true;
      ++letting_go_;
      release_source(victim->source);
      admission.let_go = victim->handle;
    }
    const std::uint64_t id = next_id_++;
    ++held_by_source_[source];
    entries_.push_back(Entry{id, std::move(handle), std::move(source), now});
    by_id_.emplace(id, std::prev(entries_.end()));
    admission.id = id;
    return admission;
  }

  // The connection has had a request: from now on it goes only after those that never had one.
  void mark_requested(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    if (const auto found = by_id_.find(id); found != by_id_.end()) found->second->requested = true;
  }

  // Whether the connection is waiting for a request (and may be let go).
  void set_waiting(std::uint64_t id, bool waiting) {
    std::lock_guard lock(mutex_);
    if (const auto found = by_id_.find(id); found != by_id_.end()) found->second->waiting = waiting;
  }

  // A connection asked to go that had a request in hand after all: it counts again, and is not
  // asked again before it waits once more.
  void keep(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = by_id_.find(id);
    if (found == by_id_.end() || !found->second->letting_go) return;
    found->second->letting_go = false;
    found->second->waiting = false;
    --letting_go_;
    ++held_by_source_[found->second->source];
  }

  void forget(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto found = by_id_.find(id);
    if (found == by_id_.end()) return;
    if (found->second->letting_go)
      --letting_go_;
    else
      release_source(found->second->source);
    entries_.erase(found->second);
    by_id_.erase(found);
  }

  // Whether one more may be taken now: connections let go still hold their descriptors until they
  // are gone, and at most as many as the cap may be on their way out.
  bool has_room() const {
    std::lock_guard lock(mutex_);
    return entries_.size() < 2 * cap_;
  }

  // When a newcomer from `source` would have to make room, and every connection it could let go
  // is still in its first moment: the time the oldest of them leaves it, before which an idle
  // newcomer is not taken. None when it may be taken at `now` (below the cap and its source's
  // share, one past its moment, or none waiting: it is then refused).
  std::optional<Clock::time_point> newcomer_waits_until(const std::string& source,
                                                        Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    const bool source_full = held_from(source) >= per_source_;
    if (!source_full && held() < cap_) return std::nullopt;
    std::optional<Clock::time_point> until;
    for (const auto& entry : entries_) {
      if (!entry.waiting || entry.letting_go || (source_full && entry.source != source)) continue;
      if (entry.admitted + grace_ <= now) return std::nullopt;
      if (!until) until = entry.admitted + grace_;
    }
    return until;
  }

  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  struct Entry {
    std::uint64_t id;
    Handle handle;
    std::string source;
    Clock::time_point admitted;
    bool waiting = true;
    bool letting_go = false;
    bool requested = false;
  };

  using Position = typename std::list<Entry>::iterator;

  // The oldest waiting connection not yet on its way out (of `source` when given), one past its
  // first moment before one still in it, and among those one that never had a request first; the
  // end when there is none.
  Position next_to_go(const std::string* source, Clock::time_point now) {
    // By rank: past its moment and never asked, past it and asked, young and never asked, young.
    std::array<Position, 4> first;
    first.fill(entries_.end());
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (!it->waiting || it->letting_go || (source && it->source != *source)) continue;
      const std::size_t rank = (it->admitted + grace_ <= now ? 0 : 2) + (it->requested ? 1 : 0);
      if (first[rank] == entries_.end()) first[rank] = it;
    }
    for (const auto found : first)
      if (found != entries_.end()) return found;
    return entries_.end();
  }

  std::size_t held() const { return entries_.size() - letting_go_; }

  std::size_t held_from(const std::string& source) const {
    const auto found = held_by_source_.find(source);
    return found == held_by_source_.end() ? 0 : found->second;
  }

  void release_source(const std::string& source) {
    const auto found = held_by_source_.find(source);
    if (--found->second == 0) held_by_source_.erase(found);
  }

  const std::size_t cap_;
  const std::size_t per_source_;
  const Clock::duration grace_;
  mutable std::mutex mutex_;
  std::list<Entry> entries_;  // oldest first
  std::unordered_map<std::uint64_t, Position> by_id_;
  // Connections held (not on their way out) per source.
  std::unordered_map<std::string, std::size_t> held_by_source_;
  std::size_t letting_go_ = 0;
  std::uint64_t next_id_ = 1;
};

}  // namespace velbrin::orchestrator_web
