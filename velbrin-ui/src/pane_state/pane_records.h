#pragma once

// The records a terminal pane keeps between frames: its selection, the find bar's state and
// the input method's composition.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velbrin::pane_state {

enum class SelectionShape : std::uint8_t { linear = 0, rectangular = 1, none = 2 };
enum class SelectionMode : std::uint8_t { cell = 0, word = 1, line = 2 };

// A place in the text: the absolute line (0 = oldest scrollback line) and the column.
struct SelectionPoint {
  std::uint32_t line = 0;
  std::uint16_t column = 0;
  friend auto operator<=>(const SelectionPoint&, const SelectionPoint&) = default;
};

struct PaneSelection {
  SelectionShape shape = SelectionShape::linear;
  SelectionMode mode = SelectionMode::cell;
  SelectionPoint anchor;
  SelectionPoint head;

  // The two ends ordered by line, then column.
  SelectionPoint start() const { return std::min(anchor, head); }
  SelectionPoint end() const { return std::max(anchor, head); }

  // The mode only matters for a linear selection.
  friend bool operator==(const PaneSelection& left, const PaneSelection& right) {
    return left.shape == right.shape && left.anchor == right.anchor && left.head == right.head &&
           (left.shape != SelectionShape::linear || left.mode == right.mode);
  }
};

// One row's part of a find match; a match over several rows has one span per row, all with
// the same id. The end column is exclusive.
struct MatchSpan {
  std::uint32_t start_line = 0;
  std::uint16_t start_column = 0;
  std::uint32_t end_line = 0;
  std::uint16_t end_column = 0;
  std::uint32_t match_id = 0;
  friend bool operator==(const MatchSpan&, const MatchSpan&) = default;
};

struct FindState {
  std::optional<std::size_t> current;  // index into `matches`
  std::string query;
  std::vector<MatchSpan> matches;
  std::optional<std::string> error;
  bool case_sensitive = false;
  bool regular_expression = false;
  friend bool operator==(const FindState&, const FindState&) = default;
};

// The input method's composition, drawn at the visible cell where it starts.
struct ImePreedit {
  std::string text;
  std::size_t caret = 0;  // byte offset into the text
  std::uint16_t anchor_row = 0;
  std::uint16_t anchor_column = 0;
  std::uint8_t retained = 0;  // 1: an emptied composition kept on screen until the method closes
  friend bool operator==(const ImePreedit&, const ImePreedit&) = default;
};

}  // namespace velbrin::pane_state
