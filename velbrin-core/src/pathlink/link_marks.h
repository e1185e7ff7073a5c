#pragma once

// The characters without which text holds no link (see link_candidate.h), so that a row's scan
// can pass over text that has none.

namespace velbrin::pathlink {

// Every link the strict scan finds holds one of these: a web address its "//", a path its slash or
// backslash, a file name the dot before its extension, the home folder its tilde. Text without
// any holds none, and needs no scan.
constexpr bool is_link_mark(char32_t c) { return c == U'/' || c == U'\\' || c == U'.' || c == U'~'; }

}  // namespace velbrin::pathlink
