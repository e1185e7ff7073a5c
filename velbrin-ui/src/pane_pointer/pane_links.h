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

// The link underlines of the visible rows, in row order and, within a row, by first character, in
// a context of kind `kind`.
std::vector<cell_frame::LinkSpan> visible_links(const vt::TerminalScreen& screen, std::uint32_t scroll_offset,
                                                pathlink::LinkContextKind kind);

// visible_links, scanning again only the rows whose cells changed (the grid's damage stamps) or
// that now show another row. A row's underlines depend on its cells, the links they refer to
// (kept while referred to), the width and the context's kind only.
class VisibleLinkCache {
 public:
  std::vector<cell_frame::LinkSpan> visible_links(const vt::TerminalScreen& screen,
                                                  std::uint32_t scroll_offset,
                                                  pathlink::LinkContextKind kind);

 private:
  static constexpr std::uint32_t kOffGrid = 0xFFFFFFFFu;
  // What the screen showed; built for each frame, so it holds nothing that copies.
  struct Shape {
    std::uint64_t screen = 0;
    std::uint64_t history_rows = 0;  // only while the view is scrolled back
    std::uint64_t history_pushed = 0;
    std::uint32_t scroll_offset = 0;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    bool alternate = false;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  struct Key {
    Shape shape;
    pathlink::LinkContextKind kind;
  };
  struct Row {
    std::uint32_t storage = kOffGrid;
    std::vector<cell_frame::LinkSpan> spans;
    bool valid = false;
  };
  std::optional<Key> key_;
  std::vector<Row> rows_;
  std::vector<Row> previous_;  // the frame before's rows, kept for their storage
  std::vector<std::int32_t> by_storage_;
  std::uint64_t seen_clock_ = 0;
};

}  // namespace velbrin::pane_pointer
