#pragma once

// The helper builds carried inside the desktop executable, as gzip streams.

#include <span>

namespace velbrin::helper_builds {

// The Linux x86-64 helper; other platforms have no build here.
std::span<const unsigned char> linux_x86_64_helper_gz();

}  // namespace velbrin::helper_builds
