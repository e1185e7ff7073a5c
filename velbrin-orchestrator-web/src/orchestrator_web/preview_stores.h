#pragma once
// The execution and context previews a host keeps so that a later "execution_run" or
// "context_import" acts on exactly what the user was shown. The newest 8 of each kind are kept;
// a preview in use stays alive after it leaves its store.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>

namespace velbrin::orchestrator_web {

// `Preview` has a `ticket` text member.
template <class Preview>
class PreviewStore {
 public:
  static constexpr std::size_t kCapacity = 8;

  void add(std::shared_ptr<const Preview> preview) {
    const std::lock_guard guard(lock_);
    if (entries_.size() == kCapacity) entries_.pop_front();
    entries_.push_back(std::move(preview));
  }
  // Not finding a ticket is no failure here: the service given none decides.
  std::shared_ptr<const Preview> find(std::string_view ticket) const {
    const std::lock_guard guard(lock_);
    for (const auto& entry : entries_) {
      if (entry->ticket == ticket) return entry;
    }
    return nullptr;
  }

 private:
  mutable std::mutex lock_;
  std::deque<std::shared_ptr<const Preview>> entries_;  // oldest first
};

}  // namespace velbrin::orchestrator_web
