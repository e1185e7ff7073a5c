#pragma once

// Small pieces the sidebar panels share: the secondary heading text, the plain note text and the
// look of a selectable row button.

#include <string_view>

#include "runtime/view_element.h"

namespace velbrin::runtime {

// A fixed interface text (translated), size 11, in `text_secondary`.
AppElement secondary_text(std::string_view english, const LookState& look, float scale);

// A data text (never translated), size 10, across the available width, wrapping inside words
// that are longer than the line.
AppElement note_text(std::string text, Color colour, float scale);

// A bordered row button: `checked` keeps the selection background, `active` the focus border.
element::ButtonStyleFn selectable_row_style(const LookState& look, float scale, bool checked, bool active);

}  // namespace velbrin::runtime
