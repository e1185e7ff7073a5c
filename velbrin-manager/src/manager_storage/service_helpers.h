#pragma once

// Small helpers other parts of the program call: the folder browser's sub-folder listing, the
// update client's rewind failure text, and the placement of a native surface in pixels.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "base/io_error.h"
#include "remote_browse/remote_browse_error.h"

namespace velbrin::manager {

// The names of a folder's sub-folders, bytewise ascending; links, unreadable entries and names
// that are not UTF-8 are left out.
expected<std::vector<std::string>, remote_browse::RemoteBrowseError> list_subdirectory_names(
    const std::filesystem::path& folder);

// True when the paths differ component by component: "\\" and "/" both separate, repeated and
// trailing separators make no component, names compare exactly.
bool paths_differ(std::string_view a, std::string_view b);

// "Failed to rewind prepared update: " and the failure's text.
std::string rewind_error_text(const IoError& error);

struct PixelRect {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A rectangle in logical units at a display scale, as whole pixels within 0..16,777,215; none when
// an input is not finite, the origin is negative, a size or the scale is not positive, or nothing
// is left after rounding.
std::optional<PixelRect> scale_rect_to_pixels(float x, float y, float width, float height, float scale);

}  // namespace velbrin::manager
