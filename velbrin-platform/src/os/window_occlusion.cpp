/*
 * Keeps one byte per window handle in a single table for the process, reading and writing it under
 * the table's mutex so that threads can record and query at the same time.
 */
#include "os/window_occlusion.h"

#include <mutex>
#include <unordered_map>

namespace velbrin::os {
namespace {

struct OcclusionTable {
  std::mutex lock;
  std::unordered_map<NativeWindowHandle, std::uint8_t> entries;
};

OcclusionTable& occlusion_table() {
  // Built on the first call; C++ guarantees that this happens once even when threads race for it.
  static OcclusionTable table;
  return table;
}

}  // namespace

void record_window_occlusion(NativeWindowHandle window, std::uint8_t occlusion) {
  OcclusionTable& table = occlusion_table();
  std::lock_guard guard(table.lock);
  table.entries[window] = occlusion;
}

void forget_window_occlusion(NativeWindowHandle window) {
  OcclusionTable& table = occlusion_table();
  std::lock_guard guard(table.lock);
  table.entries.erase(window);
}

std::uint8_t window_occlusion(NativeWindowHandle window) {
  OcclusionTable& table = occlusion_table();
  std::lock_guard guard(table.lock);
  auto it = table.entries.find(window);
  // Looked up with find because operator[] would add an entry for an unknown window.
  return it == table.entries.end() ? 0 : it->second;
}

bool window_flag_lookup(NativeWindowHandle top_level) { return window_occlusion(top_level) != 0; }

}  // namespace velbrin::os
