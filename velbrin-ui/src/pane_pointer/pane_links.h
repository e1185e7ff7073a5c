#pragma once

// Links in a pane: the one under a cell (hover and press) and the underlined ones of the visible
// rows (draw). The caller holds the screen's lock.

#include <cstdint>
#include <optional>
#include <vector>

#include "cell_frame/cell_instances.h"
#include "pane_pointer/pointer_records.h"
#include "pathlink/link_target.h"
#include "vt/screen.h"

namespace velbrin::pane_pointer {

// The link at a visible cell: an OSC 8 hyperlink, else the scanned token around the cell across
// soft-wrapped rows. With `resolve_candidates`, paths with spaces around the cell are resolved as
// candidates (a press turns the first directory among them into the target); when only they, or
// the permissive fallback, found something, the link is directory-only. None without a context.
std::optional<TerminalLink> link_at_cell(const std::optional<pathlink::LinkContext>& context,
                                         const vt::TerminalScreen& screen, std::uint32_t scroll_offset,
                                         std::uint16_t row, std::uint16_t column, bool resolve_candidates);

// The link underlines of the visible rows, in row order and, within a row, by first character.
std::vector<cell_frame::LinkSpan> visible_links(const vt::TerminalScreen& screen, std::uint32_t scroll_offset,
                                                const pathlink::LinkContext& context);

}  // namespace velbrin::pane_pointer
