#pragma once

// The desktop's handler for addresses through QDesktopServices.

#include "desktop/desktop_opener.h"

namespace velbrin::app_qt {

class QtDesktopOpener final : public desktop::DesktopOpener {
 public:
  bool open_url(const std::string& url) override;
};

}  // namespace velbrin::app_qt
