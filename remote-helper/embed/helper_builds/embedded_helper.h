#pragma once

// The helper builds carried inside the desktop executable, as gzip streams.

#include <array>
#include <span>

namespace velbrin::helper_builds {

// Indexed by host platform: Linux x86-64, Linux aarch64, macOS x86-64, macOS arm64; empty for a
// platform this build carries no helper for.
std::array<std::span<const unsigned char>, 4> embedded_helper_builds();

}  // namespace velbrin::helper_builds
