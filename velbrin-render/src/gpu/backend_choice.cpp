/*
 * Settles the GPU back end and the present mode at start-up by writing environment variables, then
 * turns the present mode into a swap interval when asked. Both selectors leave a variable that is
 * already set alone, even if its value is empty or unknown. The back end is chosen first so that
 * the present mode's debug line can report it. Adapters are probed only when no back end was
 * given.
 */
#include "gpu/backend_choice.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/file_read.h"
#include "base/log.h"
#include "base/own_variables.h"
#include "base/utf8.h"
#include "fonts/font_settings.h"
#include "gpu/angle_present.h"

namespace velbrin::gpu {
namespace {

constexpr std::string_view kTag = "velbrin-render";

std::optional<uint32_t> read_hex(const std::filesystem::path& file) {
  auto read = read_small_file(file);
  if (!read || !*read) return std::nullopt;
  try {
    // Base 16 accepts the "0x" prefix and parsing stops at the first non-hex character, so a
    // trailing newline does no harm. Text without digits throws, which becomes none.
    return static_cast<uint32_t>(std::stoul(**read, nullptr, 16));
  } catch (...) {
    return std::nullopt;
  }
}

bool is_gl(const char* value) {
  return value && is_valid_utf8(value) && fonts::equals_ascii_ignore_case(value, "gl");
}

// Text with invalid UTF-8 sequences shown as U+FFFD.
std::string lossy(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    // The lead byte only suggests a length; the validity check decides. A bad sequence costs one
    // byte at a time, so a three-byte character cut after two bytes shows as two U+FFFD.
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0)
      n = 4;
    else if (b >= 0xE0)
      n = 3;
    else if (b >= 0xC0)
      n = 2;
    if (i + n <= text.size() && is_valid_utf8(text.substr(i, n))) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

}  // namespace

bool render_debug_enabled() { return std::getenv("VELBRIN_DEBUG") || std::getenv("ZAVIK_DEBUG"); }

std::vector<uint32_t> probe_adapter_vendors(const std::filesystem::path& pci_devices) {
  std::vector<std::filesystem::path> devices;
  std::error_code ec;
  // With the error code given, a directory that cannot be opened yields no entries, and so no
  // vendors.
  for (const auto& entry : std::filesystem::directory_iterator(pci_devices, ec))
    devices.push_back(entry.path());
  // Directory iteration has no set order; sorting by path makes the result repeatable.
  std::sort(devices.begin(), devices.end());
  std::vector<uint32_t> vendors;
  for (const auto& device : devices) {
    const auto klass = read_hex(device / "class");
    // The base class is the top byte of a 24-bit code: 0x030200 >> 16 is 0x03 and is kept,
    // 0x040300 gives 0x04 and is skipped.
    if (!klass || (*klass >> 16) != 0x03) continue;  // display controllers only
    if (const auto vendor = read_hex(device / "vendor")) vendors.push_back(*vendor);
  }
  return vendors;
}

void select_gpu_backend(const AdapterProbe& probe) {
  if (const char* value = std::getenv(kBackendVariable)) {
    if (render_debug_enabled()) {
      log::info(kTag, "honoring explicit {}={}{}", kBackendVariable, lossy(value),
                is_gl(value) ? " (Windows ANGLE/D3D11)" : "");
    }
    return;
  }
  if (render_debug_enabled() && !angle_present_path_available()) {
    log::info(kTag, "ANGLE present path unavailable; using the portable OpenGL path");
  }
  const auto vendors = probe();
  // One AMD adapter among several is enough; otherwise the variable stays unset.
  if (std::find(vendors.begin(), vendors.end(), kAmdVendorId) == vendors.end()) return;
  set_own_variable(kBackendVariable, "gl");
  if (render_debug_enabled()) {
    log::info(kTag,
              "AMD adapter detected on Windows; forcing {}=gl (ANGLE/D3D11) to avoid the driver CPU spin and "
              "native "
              "OpenGL crash path (set {} yourself to override).",
              kBackendVariable, kBackendVariable);
  }
}

void select_present_mode(std::optional<std::string> configured) {
  if (std::getenv(kPresentModeVariable)) return;
  // Used only in the debug line; the mode chosen does not depend on the back end.
  const bool on_gl = is_gl(std::getenv(kBackendVariable));
  const std::string mode = configured.value_or("vsync");
  // The environment cannot hold a NUL: such a value is dropped for the default.
  const std::string value = mode.find('\0') == std::string::npos ? mode : "vsync";
  // The name is not checked here. An unknown one is stored as it is, and present_swap_interval
  // later treats it as no mode.
  set_own_variable(kPresentModeVariable, value.c_str());
  if (render_debug_enabled()) log::info(kTag, "present mode = {} (on_gl={})", value, on_gl);
}

std::optional<PresentMode> present_mode_from_name(std::string_view name) {
  struct Entry {
    std::string_view name;
    PresentMode mode;
  };
  static constexpr Entry kModes[] = {
      {"vsync", PresentMode::AutoVsync},     {"no_vsync", PresentMode::AutoNoVsync},
      {"fifo", PresentMode::Fifo},           {"fifo_relaxed", PresentMode::FifoRelaxed},
      {"immediate", PresentMode::Immediate}, {"mailbox", PresentMode::Mailbox}};
  if (!is_valid_utf8(name)) return std::nullopt;
  for (const Entry& e : kModes) {
    if (fonts::equals_ascii_ignore_case(name, e.name)) return e.mode;
  }
  return std::nullopt;
}

int swap_interval_for(std::optional<PresentMode> mode, bool toolkit_vsync) {
  // Reached for an unset variable and for an unrecognised name alike.
  if (!mode) return toolkit_vsync ? 1 : 0;
  switch (*mode) {
    case PresentMode::AutoNoVsync:
    case PresentMode::Immediate:
      return 0;
    case PresentMode::FifoRelaxed:
      return -1;
    // No tearing-free non-blocking swap exists in GL: mailbox waits like first-in first-out.
    case PresentMode::Mailbox:
    case PresentMode::AutoVsync:
    case PresentMode::Fifo:
      return 1;
  }
  // Reached only by a value outside the enumerators, which waits like vsync.
  return 1;
}

int present_swap_interval(bool toolkit_vsync) {
  const char* value = std::getenv(kPresentModeVariable);
  // For example "Mailbox" matches without regard to case and gives 1, while "off" matches nothing
  // and follows toolkit_vsync.
  return swap_interval_for(value ? present_mode_from_name(value) : std::nullopt, toolkit_vsync);
}

}  // namespace velbrin::gpu
