#include "desktop/file_url.h"

namespace velbrin::desktop {

std::string file_url(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const unsigned char c : path.string()) {
    if (c == '%' || c == '#' || c == '?' || c <= 0x20 || c == 0x7F) {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    } else {
      url += static_cast<char>(c);
    }
  }
  return url;
}

}  // namespace velbrin::desktop
