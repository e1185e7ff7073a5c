#pragma once

// The pty's own ceiling for the cat the terminals show: the same file, cat on a pseudo-terminal of
// the terminals' size in the modes a terminal gives (cooked, OPOST and ONLCR), read by a plain
// reader as fast as it can. A terminal's rate above it is not to be had on this machine.

#include <filesystem>
#include <optional>

namespace velbrin::bench {

// The name its figures are printed under, beside the terminals'.
inline constexpr const char* kPtyRow = "pty";

// The file's bytes a second in MB, from cat's start to the last byte read, in round `round`
// (counted from 0); either is printed as the round's line, and a failure gives none.
std::optional<double> pty_cat_round(const std::filesystem::path& text, int round);

}  // namespace velbrin::bench
