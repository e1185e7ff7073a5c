#pragma once

// The trimming every provider text gets before it is stored or compared.

#include <string_view>

#include "base/unicode_text.h"

namespace velbrin::model_providers {

// Without Unicode white space at either end; malformed bytes are never taken for white space.
inline std::string_view trim_text(std::string_view text) {
  return trim_unicode_white_space(text, MalformedUtf8::not_white_space);
}

}  // namespace velbrin::model_providers
