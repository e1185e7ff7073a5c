#pragma once

// Where the caret keys take the caret in a field's line, by the grapheme clusters a terminal cell
// holds: the toolkit's own rules split a flag that follows an emoji, and its Backspace takes an
// emoji apart one code point at a time.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velbrin::text_field {

enum class CaretStep : std::uint8_t { Back, Forward, Backspace, Delete };

// The caret's place after `step` from `caret`, in UTF-16 offsets of `text` as the toolkit counts
// them; for Backspace and Delete the text between the two places goes. `caret` itself at an end
// of the line.
std::size_t caret_step(std::u16string_view text, std::size_t caret, CaretStep step);

}  // namespace velbrin::text_field
