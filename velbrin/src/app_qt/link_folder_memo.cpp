/*
 * Wraps a context reader in a closure that keeps its last result, in state shared by the closures
 * made from one memo.
 */
#include "app_qt/link_folder_memo.h"

#include <utility>

namespace velbrin::app_qt {

std::function<pathlink::LinkContext()> LinkFolderMemo::remembered(
    std::shared_ptr<vt::LockedScreen> screen, std::function<pathlink::LinkContext()> read) const {
  if (!screen || !read) return read;
  return [kept = kept_, screen = std::move(screen), read = std::move(read)] {
    std::uint64_t counter = 0;
    {
      // The screen's lock is dropped before the memo's is taken, so a slow read() does not run
      // under it.
      std::lock_guard lock(screen->mutex);
      counter = screen->screen.change_counter;
    }
    std::lock_guard lock(kept->mutex);
    if (!kept->context || kept->screen.lock() != screen || kept->change_counter != counter) {
      kept->context = read();
      kept->screen = screen;
      // Counted before read(): output arriving meanwhile makes the next call read again.
      kept->change_counter = counter;
    }
    return *kept->context;
  };
}

}  // namespace velbrin::app_qt
