#pragma once

// A look at TOML text before it is parsed: the TOML library builds (and frees) one nested table
// per dotted-key part, header part, array and inline table by recursion, so a text nested deep
// enough ends the process by running out of stack. Such text is refused here, in one pass over
// its bytes, before the library sees it.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace velbrin {

// Far deeper than any settings file goes, far shallower than the library can take.
inline constexpr std::size_t kMaxTomlNesting = 64;

// Nothing when the text nests no deeper than `kMaxTomlNesting`; otherwise where it does, as
// "line 3: nested deeper than 64 levels". Text that is not TOML may pass: the parser refuses it.
expected<void, std::string> check_toml_nesting(std::string_view text);

}  // namespace velbrin
