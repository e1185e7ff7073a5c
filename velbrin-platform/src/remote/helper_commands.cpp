#include "remote/helper_commands.h"

#include <fmt/format.h>

#include "base/program_version.h"
#include "base/unicode_text.h"
#include "helper_wire/wire_records.h"

namespace velbrin::remote {
namespace {

constexpr std::string_view kInstallPath = "~/.velbrin/bin/velbrin-helper-";

bool tag_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

}  // namespace

std::string helper_version_tag() {
  return fmt::format("{}-p{}", kProgramVersion, helper_wire::kProtocolVersion);
}

std::string helper_version_tag_sanitize(std::string_view tag) {
  std::string out;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    auto byte = static_cast<unsigned char>(tag[i]);
    if (byte < 0x80) {
      out += tag_character(tag[i]) ? tag[i] : '_';
    } else if ((byte & 0xC0) != 0x80) {
      out += '_';  // the first byte of a multi-byte character stands for all of it
    }
  }
  return out;
}

std::string helper_exec_command(std::string_view tag) {
  return fmt::format("exec {}{}", kInstallPath, helper_version_tag_sanitize(tag));
}

std::string helper_probe_command(std::string_view tag) {
  auto t = helper_version_tag_sanitize(tag);
  return fmt::format("test -x {0}{1} && sha256sum {0}{1} | awk '{{print $1}}'", kInstallPath, t);
}

std::string helper_install_command(std::string_view tag) {
  auto t = helper_version_tag_sanitize(tag);
  return fmt::format(
      "set -e; mkdir -p ~/.velbrin/bin && cat > {0}{1}.gz && gunzip -f {0}{1}.gz && chmod +x {0}{1}",
      kInstallPath, t);
}

std::string platform_probe_error_text(const PlatformProbeError& error) {
  if (const auto* missing = std::get_if<MissingKey>(&error)) return missing->message;
  const auto& unsupported = std::get<Unsupported>(error);
  return fmt::format("unsupported remote platform: OS={} ARCH={}", unsupported.os, unsupported.arch);
}

expected<HelperPlatform, PlatformProbeError> parse_uname_platform(std::string_view output) {
  std::optional<std::string> os;
  std::optional<std::string> arch;
  while (!output.empty()) {
    auto end = output.find('\n');
    auto line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (line.starts_with("OS=")) os = std::string(trim_unicode_white_space(line.substr(3)));
    if (line.starts_with("ARCH=")) arch = std::string(trim_unicode_white_space(line.substr(5)));
  }
  if (!os) return fail(PlatformProbeError(MissingKey{"missing OS="}));
  if (!arch) return fail(PlatformProbeError(MissingKey{"missing ARCH="}));
  const bool arm = *arch == "aarch64" || *arch == "arm64";
  if (*os == "Linux" && *arch == "x86_64") return HelperPlatform::LinuxX86_64;
  if (*os == "Linux" && arm) return HelperPlatform::LinuxAarch64;
  if (*os == "Darwin" && *arch == "x86_64") return HelperPlatform::MacosX86_64;
  if (*os == "Darwin" && arm) return HelperPlatform::MacosArm64;
  return fail(PlatformProbeError(Unsupported{*os, *arch}));
}

std::string hex_lower(std::span<const unsigned char> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

}  // namespace velbrin::remote
