#pragma once

// Whether two Manager home locations name the same place: version and Manager ID exactly, the
// two paths component by component (nothing resolved on disk).

#include <filesystem>

#include "manager_records/home_location.h"

namespace velbrin::manager {

// Separator runs count as one, a trailing separator and "." components (except a leading one
// of a relative path) are ignored, ".." stays a component, letter case counts.
bool same_location_path(const std::filesystem::path& a, const std::filesystem::path& b);

bool home_location_eq(const HomeLocation& a, const HomeLocation& b);

}  // namespace velbrin::manager
