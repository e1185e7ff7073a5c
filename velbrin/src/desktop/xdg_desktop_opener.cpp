#include "desktop/xdg_desktop_opener.h"

#include "os/desktop_open.h"

namespace velbrin::desktop {
namespace {

// Long enough for xdg-open to find and start a handler; an opener still running after it waits
// on the application it started.
constexpr std::chrono::seconds kOpenerPatience{5};

}  // namespace

bool XdgDesktopOpener::open_url(const std::string& url) {
  return os::open_with_desktop(url, kOpenerPatience).has_value();
}

}  // namespace velbrin::desktop
