/*
 * Passes addresses and local files to the desktop opener and reports the outcome as a status
 * notice. A file is made absolute and classified first; only folders, documents and other plain
 * files go on as a file address through the same path as a web address.
 */
#include "handlers/desktop_hand_over.h"

#include <system_error>

#include "desktop/file_url.h"
#include "desktop/open_safety.h"
#include "handlers/status_notice.h"

namespace velbrin::handlers {

std::string file_display_name(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // A path that ends in a separator, such as "/srv/data/", has an empty filename, so the whole
  // path is shown.
  return name.empty() ? path.string() : name;
}

bool hand_url_to_desktop(app::App& app, const std::string& url, desktop::DesktopOpener* desktop) {
  if (desktop && desktop->open_url(url)) return true;
  show_status_notice(app, "open failed: " + url);
  return false;
}

void hand_file_to_desktop(app::App& app, const std::filesystem::path& path, desktop::DesktopOpener* desktop) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // A path that cannot be made absolute is treated as missing, without asking for its kind.
  switch (error ? desktop::LocalOpenKind::missing : desktop::local_open_kind(absolute)) {
    case desktop::LocalOpenKind::missing:
      show_status_notice(app, "not found: " + path.string());
      return;
    case desktop::LocalOpenKind::program:
      show_status_notice(app, "won't run programs: " + file_display_name(absolute));
      return;
    case desktop::LocalOpenKind::special:
      show_status_notice(app, "can't open for this target");
      return;
    case desktop::LocalOpenKind::folder:
    case desktop::LocalOpenKind::document:
    case desktop::LocalOpenKind::other_file:
      break;
  }
  // The success notice depends on the result because a refusal has already left its own notice,
  // which this one would replace.
  if (hand_url_to_desktop(app, desktop::file_url(absolute), desktop))
    show_status_notice(app, "opened " + file_display_name(absolute));
}

}  // namespace velbrin::handlers
