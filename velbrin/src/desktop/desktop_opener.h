#pragma once

// The desktop's handler for addresses: the one way the program hands a web page, a folder or a
// document to another application. The Qt host implements it; tests record the requests.
// Called on the blocking pool, so an opener is safe to call from any thread and outlives the
// jobs that hold it.

#include <string>

namespace velbrin::desktop {

class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // An absolute http, https or file URL; false when the desktop refused it.
  virtual bool open_url(const std::string& url) = 0;
};

}  // namespace velbrin::desktop
