#pragma once

// A desktop opener that writes down every address it is asked to open and always accepts.

#include <string>
#include <vector>

#include "desktop/desktop_opener.h"

namespace velbrin::testing_support {

class RecordingUrlOpener final : public desktop::DesktopOpener {
 public:
  bool open_url(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  std::vector<std::string> urls;
};

}  // namespace velbrin::testing_support
