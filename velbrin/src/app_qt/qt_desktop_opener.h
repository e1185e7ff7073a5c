#pragma once

// The desktop's handler for addresses through QDesktopServices.

#include <mutex>

#include "desktop/desktop_opener.h"

namespace velbrin::app_qt {

class QtDesktopOpener final : public desktop::DesktopOpener {
 public:
  bool open_url(const std::string& url) override;

 private:
  // Qt finds the desktop's launcher on the first call; two jobs must not race there.
  std::mutex mutex_;
};

}  // namespace velbrin::app_qt
