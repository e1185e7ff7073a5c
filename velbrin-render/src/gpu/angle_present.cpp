/*
 * Builds the attribute list for an ANGLE Direct3D 11 display and opens the display through
 * callbacks, falling back from the FAST present path to COPY when the first request is refused.
 * The environment setting and the client extension string together decide whether FAST is asked
 * for. Messages are appended to the caller's record list instead of being logged, and a failure
 * carries the EGL code of the last attempt.
 */
#include "gpu/angle_present.h"

#include <cstdlib>
#include <sstream>

#include "base/utf8.h"

namespace velbrin::gpu {
namespace {

constexpr std::string_view kFastExtension = "EGL_ANGLE_experimental_present_path";

// Compares whole space-separated words, so a longer extension name that merely contains this one
// does not count.
bool has_extension_name(std::string_view extensions, std::string_view name) {
  std::istringstream words{std::string(extensions)};
  std::string word;
  while (words >> word) {
    if (word == name) return true;
  }
  return false;
}

}  // namespace

AngleDisplayAttributes angle_display_attributes(bool debug_layers,
                                                std::optional<std::string_view> present_path,
                                                std::string_view client_extensions) {
  // The match is exact and case-sensitive: "FAST" or an empty value leaves the COPY path in use.
  const bool requested = present_path && *present_path == "fast";
  const bool offered = has_extension_name(client_extensions, kFastExtension);
  AngleDisplayAttributes attributes;
  attributes.fast = requested && offered;
  // The list is key and value pairs closed by kEglNone, which is how EGL finds its end. With FAST
  // it has seven entries, without it five; a pair added later must go in before the terminator.
  attributes.list = {kEglPlatformAngleType, kEglPlatformAngleTypeD3D11};
  if (attributes.fast) {
    attributes.list.push_back(kEglExperimentalPresentPath);
    attributes.list.push_back(kEglExperimentalPresentPathFast);
  }
  attributes.list.push_back(kEglPlatformAngleDebugLayersEnabled);
  attributes.list.push_back(debug_layers ? 1 : 0);
  attributes.list.push_back(kEglNone);
  return attributes;
}

bool angle_step_applies(bool egl_1_5, bool windows_display_or_none, std::string_view client_extensions) {
  return egl_1_5 && windows_display_or_none &&
         client_extensions.find("EGL_ANGLE_platform_angle") != std::string_view::npos &&
         client_extensions.find("EGL_ANGLE_platform_angle_d3d") != std::string_view::npos;
}

bool angle_present_path_available() { return false; }

std::optional<std::string> angle_present_path_setting() {
  const char* value = std::getenv("VELBRIN_ANGLE_PRESENT_PATH");
  // Absent and non-UTF-8 values both give none, while a variable set to nothing gives an empty
  // string.
  if (!value || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

expected<void*, AngleStartError> open_angle_d3d11_display(const EglDisplayCalls& egl,
                                                          std::string_view client_extensions, bool validation,
                                                          std::optional<std::string_view> present_path,
                                                          std::vector<AngleLogRecord>& log) {
  log.push_back({AngleLogLevel::Debug, "Using Angle platform with D3D11"});
  const AngleDisplayAttributes attributes =
      angle_display_attributes(validation, present_path, client_extensions);
  // Worked out again because the attributes tell only whether FAST is in use, not whether it was
  // asked for and not offered, which is the case that earns the warning.
  const bool requested = present_path && *present_path == "fast";
  if (attributes.fast) {
    log.push_back({AngleLogLevel::Info, "Using ANGLE experimental FAST present path"});
  } else if (requested) {
    log.push_back({AngleLogLevel::Warn, "ANGLE FAST present path requested, but " +
                                            std::string(kFastExtension) + " is unavailable; using COPY"});
  }
  if (void* display = egl.get_platform_display(kEglPlatformAngle, attributes.list.data())) return display;
  // Read straight after the failed call, since the next EGL call replaces the stored error.
  const int32_t error = egl.get_error();
  // Without FAST in the list a retry would send the very same request, so the failure is final.
  if (!attributes.fast) return fail(AngleStartError{"failed to get Angle D3D11 display", error});
  log.push_back({AngleLogLevel::Warn, "ANGLE rejected the experimental FAST present path (" +
                                          std::string(egl_error_name(error)) + "); retrying COPY"});
  // Passing no present path makes this list the COPY one whatever the extensions offer; the debug
  // layer choice is kept.
  const AngleDisplayAttributes copy = angle_display_attributes(validation, std::nullopt, client_extensions);
  if (void* display = egl.get_platform_display(kEglPlatformAngle, copy.list.data())) return display;
  // The error reported is the second attempt's; the first one's survives only in the warning
  // above.
  return fail(AngleStartError{"failed to get Angle D3D11 display after FAST fallback", egl.get_error()});
}

std::string_view egl_error_name(int32_t code) {
  switch (code) {
    case 0x3000:
      return "Success";
    case 0x3001:
      return "NotInitialized";
    case 0x3002:
      return "BadAccess";
    case 0x3003:
      return "BadAlloc";
    case 0x3004:
      return "BadAttribute";
    case 0x3005:
      return "BadConfig";
    case 0x3006:
      return "BadContext";
    case 0x3007:
      return "BadCurrentSurface";
    case 0x3008:
      return "BadDisplay";
    case 0x3009:
      return "BadMatch";
    case 0x300A:
      return "BadNativePixmap";
    case 0x300B:
      return "BadNativeWindow";
    case 0x300C:
      return "BadParameter";
    case 0x300D:
      return "BadSurface";
    case 0x300E:
      return "ContextLost";
    default:
      return "Unknown";
  }
}

}  // namespace velbrin::gpu
