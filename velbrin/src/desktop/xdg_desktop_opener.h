#pragma once

// The desktop's handler for addresses through xdg-open, whose exit status tells whether the
// address found an application.

#include "desktop/desktop_opener.h"

namespace velbrin::desktop {

class XdgDesktopOpener final : public DesktopOpener {
 public:
  bool open_url(const std::string& url) override;
};

}  // namespace velbrin::desktop
