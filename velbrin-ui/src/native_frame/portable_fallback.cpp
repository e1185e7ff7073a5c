/*
 * Switches a registered pane back to the portable renderer by its key. Registration, removal and
 * lookup share one map under one mutex. Lookup turns the stored weak reference into a strong one,
 * which keeps the switch alive while the fallback writes to it under the switch's own mutex.
 */
#include "native_frame/portable_fallback.h"

#include <unordered_map>

#include "base/log.h"

namespace velbrin::native_frame {
namespace {

struct Registry {
  std::mutex lock;
  std::unordered_map<std::uint64_t, std::weak_ptr<NativeFrameSwitch>> entries;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

std::shared_ptr<NativeFrameSwitch> find_switch(std::uint64_t key) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto it = r.entries.find(key);
  if (it == r.entries.end()) return nullptr;
  auto frame_switch = it->second.lock();
  // An expired entry is dropped by the lookup that meets it, so a switch released without being
  // unregistered leaves the map here.
  if (!frame_switch) r.entries.erase(it);
  return frame_switch;
}

}  // namespace

void register_native_frame(std::uint64_t key, const std::shared_ptr<NativeFrameSwitch>& frame_switch) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.entries[key] = frame_switch;
}

void unregister_native_frame(std::uint64_t key) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.entries.erase(key);
}

void fall_back_to_portable_renderer(std::uint64_t key, std::uint64_t /*value*/, std::uint64_t generation) {
  // The registry lock is released before the pane's own lock is taken.
  auto frame_switch = find_switch(key);
  if (!frame_switch) return;
  {
    std::lock_guard guard(frame_switch->lock);
    frame_switch->portable = true;
    frame_switch->fallback_generation = generation;
  }
  log::debug("velbrin-ui", "portable fallback generation={}", generation);
}

}  // namespace velbrin::native_frame
