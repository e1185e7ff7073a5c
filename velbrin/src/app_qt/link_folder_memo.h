#pragma once

// Where a pane's links lead, read again only once its screen changed: finding the program's
// folder reads /proc, and the folder moves only when the program runs, which shows as output (a
// shell prints its prompt after every cd). The pointer moving over a still screen asks with the
// folder kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "pathlink/link_target.h"
#include "vt/shared_screen.h"

namespace velbrin::app_qt {

class LinkFolderMemo {
 public:
  // `read` as presses and hovers over `screen` ask for it: the same context while the screen is
  // unchanged.
  std::function<pathlink::LinkContext()> remembered(std::shared_ptr<vt::LockedScreen> screen,
                                                    std::function<pathlink::LinkContext()> read) const;

 private:
  struct Kept {
    std::mutex mutex;
    std::weak_ptr<const vt::LockedScreen> screen;  // a session started again has another
    std::uint64_t change_counter = 0;
    std::optional<pathlink::LinkContext> context;
  };
  std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
};

}  // namespace velbrin::app_qt
