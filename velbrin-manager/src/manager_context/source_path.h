#pragma once

// Documents of a project context: where they lie relative to their root and how they are named.

#include <string>
#include <string_view>

namespace velbrin::manager {

inline constexpr std::size_t kSourcePathLimit = 4'096;

// 1 to 4,096 bytes without U+0000, ":" or "\"; no leading separator, no ".." component and no "."
// first component. Doubled or trailing separators and later "." components pass.
bool is_valid_source_path(std::string_view path);

// SHA-256 of the root label ("project", or a selected folder's canonical name), a zero byte and
// the source path, as 64 lower-case hexadecimal digits.
std::string context_source_id(std::string_view root_label, std::string_view source_path);

}  // namespace velbrin::manager
