#include "desktop/url_scheme.h"

#include <algorithm>
#include <cctype>

namespace velbrin::desktop {

bool has_url_scheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char wanted, char seen) {
    return wanted == std::tolower(static_cast<unsigned char>(seen));
  });
}

bool is_web_address(std::string_view url) {
  return has_url_scheme(url, "http") || has_url_scheme(url, "https");
}

}  // namespace velbrin::desktop
