#pragma once

// The names and remote commands of helper deployment: the version tag, the install path, the
// start, probe and install commands, and the platform probe's parser.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/expected.h"

namespace velbrin::remote {

enum class HelperPlatform : std::uint8_t {
  LinuxX86_64 = 0,
  LinuxAarch64 = 1,
  MacosX86_64 = 2,
  MacosArm64 = 3
};

inline constexpr char kPlatformProbeCommand[] = "echo OS=$(uname -s); echo ARCH=$(uname -m)";

// "<program version>-p<protocol version>".
std::string helper_version_tag();

// ASCII letters, digits, "-", "." and "_" kept; every other character becomes one "_".
std::string helper_version_tag_sanitize(std::string_view tag);

std::string helper_exec_command(std::string_view tag);
std::string helper_probe_command(std::string_view tag);
std::string helper_install_command(std::string_view tag);

struct MissingKey {
  std::string message;  // "missing OS=" or "missing ARCH="
  friend bool operator==(const MissingKey&, const MissingKey&) = default;
};
struct Unsupported {
  std::string os;
  std::string arch;
  friend bool operator==(const Unsupported&, const Unsupported&) = default;
};
using PlatformProbeError = std::variant<MissingKey, Unsupported>;
std::string platform_probe_error_text(const PlatformProbeError& error);

expected<HelperPlatform, PlatformProbeError> parse_uname_platform(std::string_view output);

// Two lower-case hexadecimal digits per byte.
std::string hex_lower(std::span<const unsigned char> bytes);

}  // namespace velbrin::remote
