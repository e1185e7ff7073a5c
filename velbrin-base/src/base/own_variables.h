#pragma once

// Variables the program puts in its own environment for its start-up choices (the software
// renderer's thread limit, the GPU back end, the present mode). A value the user gave always
// wins and is passed on to children; a value the program set is its own, and no child it starts
// sees it.

#include <string>
#include <utility>
#include <vector>

namespace velbrin {

// Sets the variable unless the environment already has one; true when this call set it.
bool set_own_variable(const char* name, const char* value);

// The names and values the program set itself.
std::vector<std::pair<std::string, std::string>> own_variables();

}  // namespace velbrin
