/*
 * Encodes, decodes and validates terminal snapshots. The `fields` overloads list each record's
 * members in wire order, and the writing, reading and size-counting archives all walk these same
 * lists, so a change to one list changes the format for all three. Decoding rebuilds values
 * without asking whether they fit together; that is the separate job of
 * validate_terminal_snapshot. On the sending side build_terminal_snapshot runs the same grid and
 * parser checks and then picks the version. Checks stop at the first error, and later ones rely on
 * sizes and ranges that earlier ones established, so their order matters.
 */
#include "relay/terminal_snapshot.h"

#include <algorithm>
#include <array>
#include <utility>

#include "relay/compact_archive.h"

namespace velbrin::relay {

// These values equal the number of enumerators and must grow with their enum. The specialisations
// have to be declared before anything instantiates EnumVariants for the same type.
template <>
struct EnumVariants<ActiveScreen> {
  static constexpr std::uint32_t value = 2;
};
template <>
struct EnumVariants<SnapshotArea> {
  static constexpr std::uint32_t value = 4;
};
template <>
struct EnumVariants<CursorStyle> {
  static constexpr std::uint32_t value = 6;
};
template <>
struct EnumVariants<PromptMarkKind> {
  static constexpr std::uint32_t value = 4;
};
// Ground is 0 and OscEscape is 8, hence nine.
template <>
struct EnumVariants<ParserState> {
  static constexpr std::uint32_t value = 9;
};

// An empty list: this alternative of Color has no members to carry, but the overload must exist
// for code that handles each alternative alike.
template <class A>
void fields(A&, DefaultColor&) {}
template <class A>
void fields(A& a, PaletteColor& c) {
  a(c.index);
}
template <class A>
void fields(A& a, RgbColor& c) {
  a(c.red);
  a(c.green);
  a(c.blue);
}
// The order here is the wire order, which differs from nothing but the struct's own by convention;
// reordering these calls breaks peers even though the struct still compiles.
template <class A>
void fields(A& a, Cell& c) {
  a(c.ch);
  a(c.attrs);
  a(c.fg);
  a(c.bg);
  a(c.hyperlink);
  a(c.width);
}
template <class A>
void fields(A& a, CellExtra& e) {
  a(e.area);
  a(e.index);
  a(e.marks);
  a(e.underline);
  a(e.decorations);
}
template <class A>
void fields(A& a, Pen& p) {
  a(p.attrs);
  a(p.fg);
  a(p.bg);
}
template <class A>
void fields(A& a, SavedCursor& s) {
  a(s.row);
  a(s.col);
  a(s.pen);
  a(s.pending_wrap);
  a(s.charset);
}
// The lengths of `cells` and `wrapped` are not tied to the grid size here; check_grid compares
// them with cols and rows afterwards.
template <class A>
void fields(A& a, ScreenGrid& g) {
  a(g.cells);
  a(g.wrapped);
  a(g.cursor_row);
  a(g.cursor_col);
  a(g.pending_wrap);
  a(g.pen);
  a(g.saved);
  a(g.scroll_top);
  a(g.scroll_bottom);
  a(g.charset);
}
template <class A>
void fields(A& a, SnapshotScrollback& s) {
  a(s.lines);
  a(s.wrapped);
}
template <class A>
void fields(A& a, TerminalModes& m) {
  a(m.application_cursor_keys);
  a(m.origin_mode);
  a(m.autowrap);
  a(m.alternate_scroll);
  a(m.mouse_x10);
  a(m.mouse_normal);
  a(m.mouse_button_event);
  a(m.mouse_any_event);
  a(m.focus_events);
  a(m.mouse_sgr);
  a(m.bracketed_paste);
  a(m.synchronized_output);
  a(m.win32_input_mode);
}
template <class A>
void fields(A& a, SideMargins& m) {
  a(m.left);
  a(m.right);
}
template <class A>
void fields(A& a, GridEditState& g) {
  a(g.side_margins);
  a(g.saved_origin_mode);
}
template <class A>
void fields(A& a, EditState& e) {
  a(e.insert_mode);
  a(e.reverse_video);
  a(e.side_margin_mode);
  a(e.joiner_open);
  a(e.held_at_margin);
  a(e.primary);
  a(e.alternate);
}
template <class A>
void fields(A& a, PromptMark& m) {
  a(m.kind);
  a(m.row);
  a(m.col);
  a(m.exit_code);
}
template <class A>
void fields(A& a, ParserSnapshot& p) {
  a(p.state);
  a(p.params);
  a(p.param_started);
  a(p.current_param);
  a(p.intermediates);
  a(p.osc_buffer);
  a(p.osc_overflow);
  a(p.utf8_partial);
  a(p.utf8_remaining);
}
// Leaves out cell_extras, grapheme_clusters and edit_state on purpose: they depend on the version,
// which this overload cannot see, and they follow the parser state in the record. A new member
// added here would shift every later byte for all versions.
template <class A>
void fields(A& a, SnapshotScreen& s) {
  a(s.primary);
  a(s.alternate);
  a(s.active_screen);
  a(s.primary_scrollback);
  a(s.alternate_scrollback);
  a(s.scrollback_limit);
  a(s.modes);
  a(s.cursor_visible);
  a(s.cursor_style);
  a(s.title);
  a(s.last_char);
  a(s.tab_stops);
  a(s.current_hyperlink);
  a(s.hyperlinks);
  a(s.prompt_marks);
  a(s.keep_alternate_scrollback);
  a(s.reflow_on_resize);
}
// The fields a TerminalSnapshot record starts with.
struct SnapshotHead {
  std::uint16_t version = 0;
  std::uint64_t terminal_seq = 0;
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
};
// Must match the first four calls of the TerminalSnapshot overload in order and type, because
// read_snapshot_grid_size decodes the start of a full record through it.
template <class A>
void fields(A& a, SnapshotHead& h) {
  a(h.version);
  a(h.terminal_seq);
  a(h.cols);
  a(h.rows);
}
// The version goes first because the conditions at the end use it; when reading, it has already
// been filled in by then.
template <class A>
void fields(A& a, TerminalSnapshot& t) {
  a(t.version);
  a(t.terminal_seq);
  a(t.cols);
  a(t.rows);
  a(t.screen);
  a(t.parser);
  // The tail is cumulative: version 4 carries the extras and the cluster mode, version 5 all three
  // parts. When a version 2 record is read, none of these run and the members keep their defaults.
  if (t.version >= kTerminalSnapshotVersion) a(t.screen.cell_extras);
  if (t.version >= kTerminalSnapshotClusterModeVersion) a(t.screen.grapheme_clusters);
  if (t.version >= kTerminalSnapshotEditStateVersion) a(t.screen.edit_state);
}

namespace {

using E = SnapshotValidationError;

// Gives the checks one return type. build_terminal_snapshot calls `fail` directly because it
// returns a different `expected`.
SnapshotCheck refuse(E error) { return fail(error); }

// Refusing 0 also protects the divisions and remainders by `cols` in the cell checks, so this has
// to run before them.
bool dimension_ok(std::uint16_t n) { return n >= 1 && n <= kMaxSnapshotDimension; }

// The right half of a wide character is an empty cell with no hyperlink of its own that repeats
// the attributes and colours of the left half.
bool proper_continuation(const Cell& wide, const Cell& next) {
  return next.width == 0 && next.ch == 0 && next.hyperlink == 0 && next.attrs == wide.attrs &&
         next.fg == wide.fg && next.bg == wide.bg;
}

// Per-cell bounds, then how wide characters pair with their continuation cells.
SnapshotCheck check_cells(std::span<const Cell> cells, std::uint16_t cols, std::size_t hyperlinks) {
  for (const Cell& cell : cells) {
    if (cell.attrs > 255) return refuse(E::InvalidAttributes);
    if (cell.width > 2) return refuse(E::InvalidCellWidth);
    // The count itself is allowed: with three hyperlinks, 0 to 3 pass and 4 is refused. 0 stands
    // for no link.
    if (cell.hyperlink > hyperlinks) return refuse(E::InvalidHyperlinks);
  }
  const std::size_t n = cells.size();
  if (n == 0) return {};
  // A wide cell needs its partner in the same row. With 80 columns, k = 79 gives 79 % 80 + 1 = 80,
  // which is not below 80, so a wide cell in the last column is refused. The bound on k + 1 is
  // tested before cells[k + 1] is read.
  auto wide_ok = [&](std::size_t k) {
    return k % cols + 1 < cols && k + 1 < n && cells[k].ch != 0 &&
           proper_continuation(cells[k], cells[k + 1]);
  };
  // The first cell is handled apart because the loop looks back at cells[k - 1].
  const Cell& first = cells[0];
  if (first.width == 0) return refuse(E::InvalidWidePair);
  if (first.width == 1 && first.ch == 0) return refuse(E::InvalidWidePair);
  if (first.width == 2 && !wide_ok(0)) return refuse(E::InvalidWidePair);
  for (std::size_t k = 1; k < n; ++k) {
    const Cell& cell = cells[k];
    switch (cell.width) {
      case 0:
        // Both directions are checked: wide_ok looks forward from the wide cell, this looks back
        // from the continuation. Widths 2, 0, 0 fail at the second 0, whose predecessor is not
        // wide, and a continuation cannot open a row.
        if (k % cols == 0 || cells[k - 1].width != 2 || !proper_continuation(cells[k - 1], cell)) {
          return refuse(E::InvalidWidePair);
        }
        break;
      case 1:
        if (cell.ch == 0) return refuse(E::InvalidWidePair);
        break;
      case 2:
        if (!wide_ok(k)) return refuse(E::InvalidWidePair);
        break;
      default:
        return refuse(E::InvalidCellWidth);
    }
  }
  return {};
}

// A wrap is pending only at the last column or at the right margin.
bool cursor_ok(std::uint16_t row, std::uint16_t col, bool pending_wrap, std::uint16_t cols,
               std::uint16_t rows, const std::optional<SideMargins>& margins) {
  // `col + 1` is computed as int, so it cannot wrap around at the top of the 16-bit range.
  const bool at_wrap = col + 1 == cols || (margins && col == margins->right);
  return row < rows && col < cols && (!pending_wrap || at_wrap);
}

SnapshotCheck check_grid(const ScreenGrid& g, const GridEditState& edit, std::uint16_t cols,
                         std::uint16_t rows, std::size_t hyperlinks) {
  // The cells are one flat row-by-row vector, so its length must be exactly cols times rows before
  // check_cells derives columns from positions.
  if (g.cells.size() != std::size_t{cols} * rows) return refuse(E::InvalidGridLength);
  if (g.wrapped.size() != rows) return refuse(E::InvalidWrapLength);
  if (auto ok = check_cells(g.cells, cols, hyperlinks); !ok) return ok;
  // Margins are at least two columns apart and leave some of the width out.
  const auto& margins = edit.side_margins;
  // Runs before the cursor checks, which use the right margin. With 80 columns, 0 to 78 passes,
  // while 0 to 79 is refused because the full width is expressed by having no margins.
  if (margins && (margins->left >= margins->right || margins->right >= cols ||
                  (margins->left == 0 && margins->right + 1 == cols)))
    return refuse(E::InvalidMargins);
  if (!cursor_ok(g.cursor_row, g.cursor_col, g.pending_wrap, cols, rows, margins))
    return refuse(E::InvalidCursor);
  if (g.pen.attrs > 255) return refuse(E::InvalidAttributes);
  // The saved cursor obeys the same rules as the live one, including the current margins.
  if (!cursor_ok(g.saved.row, g.saved.col, g.saved.pending_wrap, cols, rows, margins))
    return refuse(E::InvalidCursor);
  if (g.saved.pen.attrs > 255) return refuse(E::InvalidAttributes);
  if (g.saved.charset > 1 || g.charset > 1) return refuse(E::InvalidCharset);
  // Both ends are inclusive: 24 rows allow 0 to 23, and a region of a single row passes.
  if (g.scroll_top > g.scroll_bottom || g.scroll_bottom >= rows) return refuse(E::InvalidMargins);
  return {};
}

// Each line is checked as a one-row grid, so a wide character cannot continue on the next line.
// The exact line width matters later too: extra_cell indexes into these lines by column without a
// further bound check.
SnapshotCheck check_scrollback(const SnapshotScrollback& s, std::uint16_t cols, std::size_t hyperlinks) {
  if (s.lines.size() > kMaxSnapshotScrollbackLines) return refuse(E::TooMuchScrollback);
  if (s.wrapped.size() != s.lines.size()) return refuse(E::InvalidWrapLength);
  for (const auto& line : s.lines) {
    if (line.size() != cols) return refuse(E::InvalidGridLength);
    if (auto ok = check_cells(line, cols, hyperlinks); !ok) return ok;
  }
  return {};
}

// Expects one of the two scrollback areas; any value other than PrimaryScrollback selects the
// alternate history. The pointer refers into `s` and lives no longer than its line does.
const std::vector<Cell>* area_line(const SnapshotScreen& s, SnapshotArea area, std::size_t line) {
  const SnapshotScrollback& history =
      area == SnapshotArea::PrimaryScrollback ? s.primary_scrollback : s.alternate_scrollback;
  return line < history.lines.size() ? &history.lines[line] : nullptr;
}

// The cell an extra belongs to, absent when it lies outside its area.
const Cell* extra_cell(const SnapshotScreen& s, const CellExtra& extra, std::uint16_t cols) {
  switch (extra.area) {
    case SnapshotArea::Primary:
    case SnapshotArea::Alternate: {
      const auto& cells = extra.area == SnapshotArea::Primary ? s.primary.cells : s.alternate.cells;
      return extra.index < cells.size() ? &cells[extra.index] : nullptr;
    }
    default: {
      const auto* line = area_line(s, extra.area, extra.index / cols);
      return line != nullptr ? &(*line)[extra.index % cols] : nullptr;
    }
  }
}

// Surrogates, 0xD800 to 0xDFFF, lie within the Unicode range but are not characters by themselves.
bool scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

SnapshotCheck check_cell_extras(const SnapshotScreen& s, std::uint16_t cols) {
  for (std::size_t i = 0; i < s.cell_extras.size(); ++i) {
    const CellExtra& extra = s.cell_extras[i];
    if (i > 0) {
      const CellExtra& before = s.cell_extras[i - 1];
      // Strictly increasing order rules out duplicates without a set. Primary index 900 followed
      // by Alternate index 0 passes, since the area compares first; the same area and index twice
      // is refused.
      if (std::pair{before.area, before.index} >= std::pair{extra.area, extra.index})
        return refuse(E::InvalidCellExtra);
    }
    const Cell* cell = extra_cell(s, extra, cols);
    // An extra belongs to the base cell, so one placed on the continuation half of a wide
    // character is refused.
    if (cell == nullptr || cell->width == 0 || extra.marks.size() > kMaxSnapshotClusterMarks ||
        (extra.decorations & ~kCellDecorationBits) != 0)
      return refuse(E::InvalidCellExtra);
    if (!std::all_of(extra.marks.begin(), extra.marks.end(), scalar_value))
      return refuse(E::InvalidCellExtra);
  }
  return {};
}

// Accepts 0x20 to 0x2F and the markers `<`, `=`, `>` and `?`. Digits, `:` and `;` are left out
// because they belong to parameters.
bool csi_intermediate(std::uint8_t b) { return (b >= 0x20 && b <= 0x2F) || (b >= 0x3C && b <= 0x3F); }

}  // namespace

std::string_view snapshot_validation_error_text(SnapshotValidationError error) {
  // Indexed by the enum's value, so texts and enumerators must keep the same order and count. `at`
  // throws std::out_of_range for a value past the end.
  static constexpr std::array<std::string_view, 19> kTexts{
      "terminal snapshot format version is unsupported",
      "terminal snapshot dimensions are invalid",
      "terminal snapshot grid length is invalid",
      "terminal snapshot wrap-vector length is invalid",
      "terminal snapshot cell width is invalid",
      "terminal snapshot wide-cell pair is invalid",
      "terminal snapshot attributes are invalid",
      "terminal snapshot cursor is invalid",
      "terminal snapshot margins are invalid",
      "terminal snapshot charset is invalid",
      "terminal snapshot contains too much scrollback",
      "terminal snapshot scrollback capacity is invalid",
      "terminal snapshot tab stops are invalid",
      "terminal snapshot hyperlink state is invalid",
      "terminal snapshot prompt mark is invalid",
      "terminal snapshot text field is too large",
      "terminal snapshot parser buffer exceeds its fixed limit",
      "terminal snapshot parser state is invalid",
      "terminal snapshot cell extra is invalid",
  };
  return kTexts.at(static_cast<std::size_t>(error));
}

SnapshotCheck validate_snapshot_grid(const SnapshotScreen& s, std::uint16_t cols, std::uint16_t rows) {
  // First, because everything below divides by `cols` or compares against the two sizes.
  if (!dimension_ok(cols) || !dimension_ok(rows)) return refuse(E::InvalidDimensions);
  if (s.scrollback_limit > kMaxSnapshotScrollbackLimit) return refuse(E::InvalidScrollbackLimit);
  if (s.hyperlinks.size() > kMaxSnapshotHyperlinks) return refuse(E::InvalidHyperlinks);
  for (const auto& link : s.hyperlinks) {
    if (link.size() > kMaxSnapshotTextBytes) return refuse(E::InvalidHyperlinks);
  }
  // The link count is bounded here before the cells' hyperlink numbers are measured against it.
  const std::size_t links = s.hyperlinks.size();
  if (auto ok = check_grid(s.primary, s.edit_state.primary, cols, rows, links); !ok) return ok;
  if (auto ok = check_grid(s.alternate, s.edit_state.alternate, cols, rows, links); !ok) return ok;
  if (auto ok = check_scrollback(s.primary_scrollback, cols, links); !ok) return ok;
  if (auto ok = check_scrollback(s.alternate_scrollback, cols, links); !ok) return ok;
  // The limit is the history's capacity, so it cannot be smaller than what either history already
  // holds: 500 lines with a limit of 400 is refused.
  if (s.scrollback_limit < s.primary_scrollback.lines.size() ||
      s.scrollback_limit < s.alternate_scrollback.lines.size()) {
    return refuse(E::InvalidScrollbackLimit);
  }
  if (s.title.size() > kMaxSnapshotTextBytes) return refuse(E::TextTooLarge);
  // One flag per column.
  if (s.tab_stops.size() != cols) return refuse(E::InvalidTabStops);
  if (s.current_hyperlink > links) return refuse(E::InvalidHyperlinks);
  // Has to follow the grid and scrollback checks, whose lengths it relies on to find each extra's
  // cell.
  if (auto ok = check_cell_extras(s, cols); !ok) return ok;
  if (s.prompt_marks.size() > kMaxSnapshotPromptMarks) return refuse(E::InvalidPromptMark);
  for (const auto& mark : s.prompt_marks) {
    // Marks point into the visible rows, and an exit code makes sense for a finished command
    // alone.
    if (mark.row >= rows || mark.col >= cols ||
        (mark.exit_code && mark.kind != PromptMarkKind::CommandFinished)) {
      return refuse(E::InvalidPromptMark);
    }
  }
  return {};
}

SnapshotCheck validate_snapshot_parser_state(const ParserSnapshot& p) {
  if (p.params.size() > kMaxParserParams || p.intermediates.size() > kMaxParserIntermediates ||
      p.osc_buffer.size() > kMaxParserOscBytes) {
    return refuse(E::ParserBufferTooLarge);
  }
  // One prepared result, copied into each return below.
  const auto invalid = refuse(E::InvalidParserState);
  if (p.current_param > 65535) return invalid;
  // A nonzero value means digits were read, which implies a parameter was begun. A started
  // parameter may still be 0.
  if (p.current_param != 0 && !p.param_started) return invalid;
  // At most three continuation bytes can be outstanding in a UTF-8 sequence, and a four-byte one
  // yields 21 bits, hence 0x1FFFFF.
  if (p.utf8_remaining > 3 || p.utf8_partial > 0x1FFFFF) return invalid;
  for (const std::uint8_t b : p.intermediates) {
    if (!csi_intermediate(b)) return invalid;
  }
  const bool in_osc = p.state == ParserState::OscString || p.state == ParserState::OscEscape;
  if (!in_osc && !p.osc_buffer.empty()) return invalid;
  // Overflow is meaningful once the buffer is full, so a flag set with 4095 bytes collected is
  // contradictory.
  if (p.osc_overflow && !(in_osc && p.osc_buffer.size() == kMaxParserOscBytes)) return invalid;
  switch (p.state) {
    // These two states are entered with nothing collected yet, so leftovers would leak into the
    // next sequence.
    case ParserState::Escape:
    case ParserState::CsiEntry:
      if (!p.params.empty() || !p.intermediates.empty() || p.param_started) return invalid;
      break;
    case ParserState::EscapeIntermediate:
      if (!p.params.empty() || p.intermediates.empty() || p.param_started) return invalid;
      // Narrower than csi_intermediate: the `<` to `?` markers are valid in a CSI sequence but not
      // after a plain escape.
      for (const std::uint8_t b : p.intermediates) {
        if (b < 0x20 || b > 0x2F) return invalid;
      }
      break;
    case ParserState::CsiIntermediate:
      if (p.intermediates.empty()) return invalid;
      break;
    default:
      break;
  }
  return {};
}

// The version is judged before the contents, since it decides which members the record could have
// carried at all.
SnapshotCheck validate_terminal_snapshot(const TerminalSnapshot& snapshot) {
  if (snapshot.version < kTerminalSnapshotPlainVersion ||
      snapshot.version > kTerminalSnapshotEditStateVersion)
    return refuse(E::UnsupportedVersion);
  // Nor can a record older than the edit state differ from its default.
  if (snapshot.version < kTerminalSnapshotEditStateVersion && snapshot.screen.edit_state != EditState{})
    return refuse(E::InvalidMargins);
  // A plain record cannot carry extras.
  if (snapshot.version == kTerminalSnapshotPlainVersion && !snapshot.screen.cell_extras.empty())
    return refuse(E::InvalidCellExtra);
  if (!dimension_ok(snapshot.cols) || !dimension_ok(snapshot.rows)) return refuse(E::InvalidDimensions);
  if (auto ok = validate_snapshot_grid(snapshot.screen, snapshot.cols, snapshot.rows); !ok) return ok;
  return validate_snapshot_parser_state(snapshot.parser);
}

expected<TerminalSnapshot, SnapshotValidationError> build_terminal_snapshot(SnapshotScreen screen,
                                                                            std::uint64_t terminal_seq,
                                                                            std::uint16_t cols,
                                                                            std::uint16_t rows,
                                                                            ParserSnapshot parser) {
  if (!dimension_ok(cols) || !dimension_ok(rows)) return fail(E::InvalidDimensions);
  if (auto ok = validate_snapshot_grid(screen, cols, rows); !ok) return fail(ok.error());
  if (auto ok = validate_snapshot_parser_state(parser); !ok) return fail(ok.error());
  // Picks the lowest version that carries everything the screen holds, testing the highest first
  // because later versions include the earlier tails. A screen with extras and cluster mode but a
  // default edit state becomes version 4. This is computed before `screen` is moved from.
  const std::uint16_t version = screen.edit_state != EditState{} ? kTerminalSnapshotEditStateVersion
                                : screen.grapheme_clusters       ? kTerminalSnapshotClusterModeVersion
                                : screen.cell_extras.empty()     ? kTerminalSnapshotPlainVersion
                                                                 : kTerminalSnapshotVersion;
  return TerminalSnapshot{version, terminal_seq, cols, rows, std::move(screen), std::move(parser)};
}

// Runs the same `fields` walk as the writer but counts, so the size follows the format without a
// formula to maintain.
std::uint64_t terminal_snapshot_encoded_size(const TerminalSnapshot& snapshot) {
  SizeArchive archive;
  archive(snapshot);
  return archive.size;
}

void write_terminal_snapshot(const TerminalSnapshot& snapshot, Bytes& out) {
  // The buffer is moved into the writer and taken back at the end; `out` must not be used in
  // between.
  CompactWriter writer(std::move(out));
  WriteArchive archive(writer);
  archive(snapshot);
  out = writer.take();
}

expected<std::pair<TerminalSnapshot, std::span<const std::uint8_t>>, CompactDecodeError>
read_terminal_snapshot(std::span<const std::uint8_t> input) {
  CompactReader reader(input);
  ReadArchive archive(reader);
  TerminalSnapshot snapshot;
  archive(snapshot);
  // Errors are gathered in the reader and looked at once, after the whole walk; on failure the
  // partly filled snapshot is dropped.
  if (!reader.ok()) return fail(*reader.error());
  // The returned span views the caller's input, not a copy, so it is valid as long as that memory
  // is.
  return std::pair{std::move(snapshot), input.subspan(reader.position())};
}

expected<SnapshotGridSize, CompactDecodeError> read_snapshot_grid_size(std::span<const std::uint8_t> record) {
  CompactReader reader(record);
  ReadArchive archive(reader);
  // Decoding stops after the four head fields, so no cell vector is allocated whatever the record
  // declares. The sizes come back as declared; the validators apply the 1 to 4096 range.
  SnapshotHead head;
  archive(head);
  if (!reader.ok()) return fail(*reader.error());
  return SnapshotGridSize{head.cols, head.rows};
}

}  // namespace velbrin::relay
