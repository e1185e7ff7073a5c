#pragma once

// The complete state of one terminal at one moment, as a live-share host sends it to a joiner
// to bootstrap: both screen buffers, recent scrollback, modes, title, tab stops, hyperlinks,
// prompt marks and the escape-sequence parser's unfinished state.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "relay/compact.h"
#include "relay/secure_memory.h"

namespace velbrin::relay {

// Version 3 adds the cells' extras; a snapshot without any is written as version 2, which every
// peer reads. Version 4 adds the cluster widths mode after them, written only while it is on, so
// a screen without it is sent as older peers read it. Version 5 adds the edit state after it,
// written only when it differs from what older versions leave it.
inline constexpr std::uint16_t kTerminalSnapshotEditStateVersion = 5;
inline constexpr std::uint16_t kTerminalSnapshotClusterModeVersion = 4;
inline constexpr std::uint16_t kTerminalSnapshotVersion = 3;
inline constexpr std::uint16_t kTerminalSnapshotPlainVersion = 2;
inline constexpr std::uint16_t kMaxSnapshotDimension = 4096;
inline constexpr std::size_t kMaxSnapshotScrollbackLines = 1000;
inline constexpr std::uint32_t kMaxSnapshotScrollbackLimit = 50000;
inline constexpr std::size_t kMaxSnapshotHyperlinks = 4096;
inline constexpr std::size_t kMaxSnapshotTextBytes = 4096;
inline constexpr std::size_t kMaxSnapshotPromptMarks = 8192;
inline constexpr std::size_t kMaxParserParams = 16;
inline constexpr std::size_t kMaxParserIntermediates = 2;
inline constexpr std::size_t kMaxParserOscBytes = 4096;
inline constexpr std::size_t kMaxSnapshotClusterMarks = 31;

struct DefaultColor {
  bool operator==(const DefaultColor&) const = default;
};
struct PaletteColor {
  std::uint8_t index = 0;
  bool operator==(const PaletteColor&) const = default;
};
struct RgbColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const RgbColor&) const = default;
};
using Color = std::variant<DefaultColor, PaletteColor, RgbColor>;

struct Cell {
  char32_t ch = U' ';
  std::uint16_t attrs = 0;
  Color fg;
  Color bg;
  std::uint32_t hyperlink = 0;
  std::uint8_t width = 1;
  bool operator==(const Cell&) const = default;
};

struct Pen {
  std::uint16_t attrs = 0;
  Color fg;
  Color bg;
  bool operator==(const Pen&) const = default;
};

struct SavedCursor {
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  Pen pen;
  bool pending_wrap = false;
  std::uint8_t charset = 0;
  bool operator==(const SavedCursor&) const = default;
};

struct ScreenGrid {
  std::vector<Cell> cells;
  std::vector<bool> wrapped;
  std::uint16_t cursor_row = 0;
  std::uint16_t cursor_col = 0;
  bool pending_wrap = false;
  Pen pen;
  SavedCursor saved;
  std::uint16_t scroll_top = 0;
  std::uint16_t scroll_bottom = 0;
  std::uint8_t charset = 0;
  bool operator==(const ScreenGrid&) const = default;
};

struct SnapshotScrollback {
  std::vector<std::vector<Cell>> lines;
  std::vector<bool> wrapped;
  bool operator==(const SnapshotScrollback&) const = default;
};

enum class ActiveScreen : std::uint8_t { Primary, Alternate };

enum class SnapshotArea : std::uint8_t { Primary, Alternate, PrimaryScrollback, AlternateScrollback };

// The attribute bits beyond the rendition byte that a CellExtra carries: the underline style
// (three bits) and the overline.
inline constexpr std::uint16_t kCellDecorationBits = 0x1E00;

// What a cell holds beyond its record: the code points of its grapheme cluster after its base
// character (its `ch`), its underline colour and decorations. `index` counts cells in the area,
// row by row.
struct CellExtra {
  SnapshotArea area = SnapshotArea::Primary;
  std::uint32_t index = 0;
  std::vector<char32_t> marks;
  Color underline;
  std::uint16_t decorations = 0;
  bool operator==(const CellExtra&) const = default;
};
enum class CursorStyle : std::uint8_t {
  BlinkingBlock,
  SteadyBlock,
  BlinkingUnderline,
  SteadyUnderline,
  BlinkingBar,
  SteadyBar,
};

struct TerminalModes {
  bool application_cursor_keys = false;
  bool origin_mode = false;
  bool autowrap = true;
  bool alternate_scroll = false;
  bool mouse_x10 = false;
  bool mouse_normal = false;
  bool mouse_button_event = false;
  bool mouse_any_event = false;
  bool focus_events = false;
  bool mouse_sgr = false;
  bool bracketed_paste = false;
  bool synchronized_output = false;
  bool win32_input_mode = false;
  bool operator==(const TerminalModes&) const = default;
};

enum class PromptMarkKind : std::uint8_t { PromptStart, InputStart, OutputStart, CommandFinished };

struct PromptMark {
  PromptMarkKind kind = PromptMarkKind::PromptStart;
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  std::optional<std::int32_t> exit_code;
  bool operator==(const PromptMark&) const = default;
};

enum class ParserState : std::uint8_t {
  Ground,
  Escape,
  EscapeIntermediate,
  CsiEntry,
  CsiParam,
  CsiIntermediate,
  CsiIgnore,
  OscString,
  OscEscape,
};

struct ParserSnapshot {
  ParserState state = ParserState::Ground;
  std::vector<std::uint16_t> params;
  bool param_started = false;
  std::uint32_t current_param = 0;
  std::vector<std::uint8_t> intermediates;
  std::vector<std::uint8_t> osc_buffer;
  bool osc_overflow = false;
  std::uint32_t utf8_partial = 0;
  std::uint8_t utf8_remaining = 0;
  bool operator==(const ParserSnapshot&) const = default;
};

// Left and right margins (inclusive) narrower than the screen.
struct SideMargins {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
  bool operator==(const SideMargins&) const = default;
};

struct GridEditState {
  std::optional<SideMargins> side_margins;  // none: the full width
  bool saved_origin_mode = false;           // saved with the cursor
  bool operator==(const GridEditState&) const = default;
};

// What printing and editing next depend on beyond the older versions' fields; its default is
// what those versions leave the joiner with.
struct EditState {
  bool insert_mode = false;
  bool reverse_video = false;
  bool side_margin_mode = false;
  // A zero-width joiner ended the last cluster.
  bool joiner_open = false;
  // Without autowrap the cursor stands on the character the last print held at the margin.
  bool held_at_margin = false;
  GridEditState primary;
  GridEditState alternate;
  bool operator==(const EditState&) const = default;
};

// Fields 5 to 21 of the snapshot: what the screen model exports and imports.
struct SnapshotScreen {
  ScreenGrid primary;
  ScreenGrid alternate;
  ActiveScreen active_screen = ActiveScreen::Primary;
  SnapshotScrollback primary_scrollback;
  SnapshotScrollback alternate_scrollback;
  std::uint32_t scrollback_limit = 0;
  TerminalModes modes;
  bool cursor_visible = true;
  CursorStyle cursor_style = CursorStyle::BlinkingBar;
  std::string title;
  char32_t last_char = 0;
  std::vector<bool> tab_stops;
  std::uint32_t current_hyperlink = 0;
  std::vector<std::string> hyperlinks;
  std::vector<PromptMark> prompt_marks;
  bool keep_alternate_scrollback = false;
  bool reflow_on_resize = false;
  // In area and index order, each cell at most once; carried from version 3 on.
  std::vector<CellExtra> cell_extras;
  // Mode 2027: clusters take the cells they are shown in. Carried from version 4 on.
  bool grapheme_clusters = false;
  // Carried from version 5 on.
  EditState edit_state;
  bool operator==(const SnapshotScreen&) const = default;
};

struct TerminalSnapshot {
  std::uint16_t version = kTerminalSnapshotPlainVersion;
  std::uint64_t terminal_seq = 0;
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
  SnapshotScreen screen;
  ParserSnapshot parser;
  bool operator==(const TerminalSnapshot&) const = default;
};

enum class SnapshotValidationError : std::uint8_t {
  UnsupportedVersion,
  InvalidDimensions,
  InvalidGridLength,
  InvalidWrapLength,
  InvalidCellWidth,
  InvalidWidePair,
  InvalidAttributes,
  InvalidCursor,
  InvalidMargins,
  InvalidCharset,
  TooMuchScrollback,
  InvalidScrollbackLimit,
  InvalidTabStops,
  InvalidHyperlinks,
  InvalidPromptMark,
  TextTooLarge,
  ParserBufferTooLarge,
  InvalidParserState,
  InvalidCellExtra,
};
std::string_view snapshot_validation_error_text(SnapshotValidationError error);

using SnapshotCheck = expected<void, SnapshotValidationError>;

expected<TerminalSnapshot, SnapshotValidationError> build_terminal_snapshot(SnapshotScreen screen,
                                                                            std::uint64_t terminal_seq,
                                                                            std::uint16_t cols,
                                                                            std::uint16_t rows,
                                                                            ParserSnapshot parser);
SnapshotCheck validate_terminal_snapshot(const TerminalSnapshot& snapshot);
SnapshotCheck validate_snapshot_grid(const SnapshotScreen& screen, std::uint16_t cols, std::uint16_t rows);
SnapshotCheck validate_snapshot_parser_state(const ParserSnapshot& parser);

// The grid size a record declares, read from its first fields alone, so that a receiver can
// refuse a grid it will not hold before any cell of it is built.
struct SnapshotGridSize {
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
};
expected<SnapshotGridSize, CompactDecodeError> read_snapshot_grid_size(std::span<const std::uint8_t> record);

// The exact number of bytes write_terminal_snapshot appends.
std::uint64_t terminal_snapshot_encoded_size(const TerminalSnapshot& snapshot);
void write_terminal_snapshot(const TerminalSnapshot& snapshot, Bytes& out);
// The record and the input left after it.
expected<std::pair<TerminalSnapshot, std::span<const std::uint8_t>>, CompactDecodeError>
read_terminal_snapshot(std::span<const std::uint8_t> input);

}  // namespace velbrin::relay
