#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::manager {

// The text without leading and trailing Unicode White_Space.
std::string_view trim_white_space(std::string_view text);
// A required text is blank when nothing is left after trimming.
inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// The canonical lower-case text form of a version-4, variant-1 UUID.
bool is_fresh_session_uuid(std::string_view text);
// "run-" followed by 64 lower-case hexadecimal digits.
bool is_receipt_leaf_name(std::string_view text);
// A drive letter, a colon and a separator, or a leading double backslash (UNC, verbatim, device).
bool is_windows_absolute(std::string_view path);
// Absolute by either family's rules, without "." or ".." components and without NUL: the shape
// the Worker protocol carries its paths in.
bool is_protocol_absolute(std::string_view path);
// A Manager session workspace: absolute by POSIX rules when its directory identity is of the
// Unix form, by Windows rules when it is of the Windows form.
bool is_session_workspace_absolute(std::string_view path, bool unix_form);

// Two paths naming the same place by the Windows component rules: "\" and "/" separate,
// repeated and trailing separators and "." do not count, drive letters ignore case, names
// compare byte-wise.
bool paths_equal(std::string_view a, std::string_view b);

bool ascii_iequal(std::string_view a, std::string_view b);
bool contains_nul(std::string_view text);

// The position after the first `n` characters (Unicode scalar values) of UTF-8 text, or the
// text's size when it has fewer.
std::size_t after_characters(std::string_view text, std::size_t n);
// The words of a text, split at runs of Unicode White_Space.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace velbrin::manager
