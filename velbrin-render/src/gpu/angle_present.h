#pragma once

// The EGL display step of an OpenGL ES back end running over ANGLE on Direct3D 11, with its
// optional FAST present path. There is no ANGLE on this platform: the step's conditions never
// hold and the portable OpenGL path is always used, but its switch parsing and its display
// request are kept so a platform that ships ANGLE gets the same behaviour.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::gpu {

inline constexpr intptr_t kEglNone = 0x3038;
inline constexpr intptr_t kEglPlatformAngle = 0x3202;
inline constexpr intptr_t kEglPlatformAngleType = 0x3203;
inline constexpr intptr_t kEglPlatformAngleTypeD3D11 = 0x3208;
inline constexpr intptr_t kEglExperimentalPresentPath = 0x33A4;
inline constexpr intptr_t kEglExperimentalPresentPathFast = 0x33A9;
inline constexpr intptr_t kEglPlatformAngleDebugLayersEnabled = 0x3451;
inline constexpr int32_t kEglSuccess = 0x3000;

struct AngleDisplayAttributes {
  std::vector<intptr_t> list;
  bool fast = false;
};

AngleDisplayAttributes angle_display_attributes(bool debug_layers,
                                                std::optional<std::string_view> present_path,
                                                std::string_view client_extensions);

// Whether a back end start takes the ANGLE display step at all.
bool angle_step_applies(bool egl_1_5, bool windows_display_or_none, std::string_view client_extensions);

// False here: this build has no ANGLE library to load.
bool angle_present_path_available();

enum class AngleLogLevel { Debug, Info, Warn };
struct AngleLogRecord {
  AngleLogLevel level;
  std::string text;
  bool operator==(const AngleLogRecord&) const = default;
};

struct EglDisplayCalls {
  // eglGetPlatformDisplay(platform, EGL_DEFAULT_DISPLAY, attributes): null for no display.
  std::function<void*(intptr_t platform, const intptr_t* attributes)> get_platform_display;
  std::function<int32_t()> get_error;
};

struct AngleStartError {
  std::string message;
  int32_t egl_error = kEglSuccess;
};

// `present_path` is VELBRIN_ANGLE_PRESENT_PATH as read (none when absent or not UTF-8). The
// records go to the GPU library's log, which the program never shows; they are returned here.
expected<void*, AngleStartError> open_angle_d3d11_display(const EglDisplayCalls& egl,
                                                          std::string_view client_extensions, bool validation,
                                                          std::optional<std::string_view> present_path,
                                                          std::vector<AngleLogRecord>& log);

// The present-path setting as the step reads it from the environment.
std::optional<std::string> angle_present_path_setting();

// "BadAttribute" for EGL_BAD_ATTRIBUTE and so on; "Unknown" for codes outside the table.
std::string_view egl_error_name(int32_t code);

}  // namespace velbrin::gpu
