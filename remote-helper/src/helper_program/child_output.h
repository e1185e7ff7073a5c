#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velbrin::helper_program {

// Runs a program found on PATH with standard error closed off and standard input empty, or
// holding `input` (at most a pipe's capacity, written whole before the output is read), and
// returns its standard output when it exits with status 0.
std::optional<std::string> successful_output(const std::vector<std::string>& argv,
                                             std::optional<std::string_view> input = std::nullopt);

}  // namespace velbrin::helper_program
