#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velbrin::helper_program {

// Runs a program found on PATH with standard input and error closed off, and returns its
// standard output when it exits with status 0.
std::optional<std::string> successful_output(const std::vector<std::string>& argv);

}  // namespace velbrin::helper_program
