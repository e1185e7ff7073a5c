#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::helper_program {

// Runs a program found on PATH with standard error closed off and standard input empty, or
// holding `input` (at most a pipe's capacity, written whole before the output is read), and
// returns its standard output when it exits with status 0. A program whose output grows past
// `output_limit` is killed and gives none.
std::optional<std::string> successful_output(
    const std::vector<std::string>& argv, std::optional<std::string_view> input = std::nullopt,
    std::size_t output_limit = std::numeric_limits<std::size_t>::max());

}  // namespace velbrin::helper_program
