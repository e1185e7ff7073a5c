#pragma once

// The file URL the desktop opens a local file or folder by.

#include <filesystem>
#include <string>

namespace velbrin::desktop {

// Percent escapes and other URL syntax are the desktop's to read; only characters that would
// change the meaning of a path inside a URL are escaped here.
std::string file_url(const std::filesystem::path& path);

}  // namespace velbrin::desktop
