#pragma once

// The result of a job as a message carries it: the successful value or the error text.

#include <string>

#include "base/expected.h"

namespace velbrin::runtime {

template <class T>
using Outcome = expected<T, std::string>;

}  // namespace velbrin::runtime
