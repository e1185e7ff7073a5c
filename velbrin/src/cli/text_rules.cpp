/*
 * Answers from the path's syntax alone, so the path need not exist.
 */
#include "cli/text_rules.h"

#include <filesystem>

namespace velbrin::cli {

bool is_absolute_path(std::string_view path) { return std::filesystem::path(path).is_absolute(); }

}  // namespace velbrin::cli
