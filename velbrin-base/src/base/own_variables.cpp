#include "base/own_variables.h"

#include <cstdlib>
#include <mutex>

namespace velbrin {
namespace {

// The environment is the process's: so is the record of what the program put in it.
struct OwnVariables {
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> set;
};

OwnVariables& own() {
  static OwnVariables variables;
  return variables;
}

}  // namespace

bool set_own_variable(const char* name, const char* value) {
  OwnVariables& variables = own();
  std::lock_guard guard(variables.lock);
  if (std::getenv(name) != nullptr || ::setenv(name, value, 0) != 0) return false;
  std::erase_if(variables.set, [&](const auto& entry) { return entry.first == name; });
  variables.set.emplace_back(name, value);
  return true;
}

std::vector<std::pair<std::string, std::string>> own_variables() {
  OwnVariables& variables = own();
  std::lock_guard guard(variables.lock);
  return variables.set;
}

}  // namespace velbrin
