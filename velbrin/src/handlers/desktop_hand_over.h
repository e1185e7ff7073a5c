#pragma once

// Handing a web address or a local file to the desktop, with the notice that tells how it went.

#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "desktop/desktop_opener.h"

namespace velbrin::handlers {

// The file's name, else the whole path.
std::string file_display_name(const std::filesystem::path& path);

// False, with the notice "open failed: {url}", when there is no desktop or it refused.
bool hand_url_to_desktop(app::App& app, const std::string& url, desktop::DesktopOpener* desktop);

// Checks the file once more right before it goes (local_open_kind), then opens it: notice
// "opened {name}", or why it was not opened.
void hand_file_to_desktop(app::App& app, const std::filesystem::path& path, desktop::DesktopOpener* desktop);

}  // namespace velbrin::handlers
