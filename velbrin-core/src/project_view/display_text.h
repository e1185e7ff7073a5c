#pragma once

// How texts read from the agents' stores are shown (prompt previews, action labels) and how
// project paths are compared.

#include <optional>
#include <string>
#include <string_view>

namespace velbrin::project_view {

// Markup tags removed, trimmed, and past 80 bytes cut to the characters that begin within the
// first 77 bytes followed by "...".
std::string prompt_preview(std::string_view text);

// Trimmed; past 28 characters the first 28 followed by "…".
std::string short_label(std::string_view text);

// Words joined by single spaces; past 28 characters the first 28 followed by "…".
std::string short_whitespace_preview(std::string_view text);

// ASCII letters lower-cased, "\" as "/", trailing "/" removed: equal keys name one project.
std::string path_key(std::string_view path);

// "\" as "/", trailing "/" removed, then every letter lower-cased (not only ASCII).
std::string path_compare_key(std::string_view path);

// The part after the last "/" or "\" once trailing separators are removed.
std::string_view path_last_component(std::string_view path);

// The first of the three that is present and not empty, else the empty text.
std::string first_nonempty_text(const std::optional<std::string>& a, const std::optional<std::string>& b,
                                const std::optional<std::string>& c);

}  // namespace velbrin::project_view
