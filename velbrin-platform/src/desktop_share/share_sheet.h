#pragma once

// Linux has no share sheet. The stand-in offers the file through the first thing the desktop has
// that answers: the desktop portal composes a mail with the file attached, or reveals the file in
// its folder; else the file manager shows it; else its folder is opened with xdg-open.

#include <filesystem>
#include <string_view>

#include "base/io_error.h"

namespace velbrin::desktop_share {

enum class ShareRoute { portal_email, portal_reveal, file_manager, folder_opened };

// The failure the share action shows: "windows share: " and the system's text, kind other.
IoError share_sheet_error(std::string_view text);

// `parent_window` is the portal's text for the asking window ("x11:<hex id>"), empty when none.
IoResult<ShareRoute> show_share_sheet(std::string_view parent_window, const std::filesystem::path& file);

}  // namespace velbrin::desktop_share
