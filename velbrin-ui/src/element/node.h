#pragma once

// The message-free part of an element node: its role, how it claims space and what it shows.
// Layout, hit-testing, painting and reconciling read only this part, so they compile once for
// every message type.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "element/geometry.h"
#include "element/style.h"
#include "shortcuts/shortcuts.h"

namespace velbrin::tab_strip {
struct TabStripMetrics;  // shared with the tab-drag handling
}  // namespace velbrin::tab_strip

namespace velbrin::element {

enum class Role : std::uint8_t {
  container,
  row,
  column,
  stack,
  text,
  rich_text,
  button,
  mouse_area,
  text_input,
  text_editor,
  scrollable,
  space,
  rule,
  svg,
  image,
  tooltip,
  pick_list,
  combo_box,
  toggler,
  checkbox,
  progress_bar,
  terminal_pane,
  pane_scrollbar,
};

std::string_view role_name(Role role);

enum class CursorShape : std::uint8_t {
  none,  // no preference: the arrow
  text,
  not_allowed,
  pointer,
  resize_horizontal,
  resize_vertical,
  resize_diagonal_ne_sw,
  resize_diagonal_nw_se,
};

// `elide`: one line, cut with "…" where its box ends; in a row such a text (or a shrinking
// wrapper holding one) gives way, taking only the room its siblings leave. `elide_middle` cuts
// the middle instead, keeping both ends (a path's root and its last folder).
enum class Wrapping : std::uint8_t { none, word, word_or_glyph, elide, elide_middle };

constexpr bool is_elided(Wrapping wrapping) {
  return wrapping == Wrapping::elide || wrapping == Wrapping::elide_middle;
}

struct LayoutSpec {
  Length width;
  Length height;
  Padding padding;
  float spacing = 0;
  float line_spacing = 0;  // between the lines of a wrapping row
  float min_width = 0;
  float max_width = kUnbounded;
  float min_height = 0;
  float max_height = kUnbounded;
  Align align_x = Align::start;
  Align align_y = Align::start;
  bool clip = false;
  bool wrap = false;  // rows only: flow onto further lines when narrow
  // In a row short of room: shown whole or, taking no room and no spacing, not at all.
  bool whole_or_none = false;
  friend bool operator==(const LayoutSpec&, const LayoutSpec&) = default;
};

// Font and size of a run of text.
struct TextFont {
  float size = 16;
  float line_height = 1.3f;  // relative to the size
  std::string family;        // empty: the default sans-serif face
  bool monospace = false;
  friend bool operator==(const TextFont&, const TextFont&) = default;
};

struct ContainerProps {
  std::optional<ContainerStyle> style;
  bool opaque = false;  // consumes every press inside its bounds
  // The window whose incoming events are traced while this container is the root.
  std::optional<std::uint64_t> input_trace_window;
  friend bool operator==(const ContainerProps&, const ContainerProps&) = default;
};

struct TextProps {
  std::string content;
  TextFont font;
  std::optional<Color> color;  // none: the enclosing button's or container's text colour
  Wrapping wrapping = Wrapping::word;
  Align align_x = Align::start;
  Align align_y = Align::start;
  friend bool operator==(const TextProps&, const TextProps&) = default;
};

// A run of a rich text in the text's font; no colour = the inherited text colour.
struct Span {
  std::string text;
  std::optional<Color> color;
  friend bool operator==(const Span&, const Span&) = default;
};

struct RichTextProps {
  std::vector<Span> spans;
  TextFont font;
  Wrapping wrapping = Wrapping::word;
  friend bool operator==(const RichTextProps&, const RichTextProps&) = default;
};

struct ButtonProps {
  ButtonStyleFn style;  // empty: the toolkit's primary look
};

struct MouseAreaProps {
  CursorShape cursor = CursorShape::none;
  // A catcher sees a press inside its bounds before its content and never captures it.
  bool press_catcher = false;
  friend bool operator==(const MouseAreaProps&, const MouseAreaProps&) = default;
};

struct TextInputProps {
  std::string placeholder;
  std::string value;
  TextFont font;
  bool secure = false;
  Align align_x = Align::start;
  std::optional<std::string> icon;  // a glyph drawn at the start
  TextInputStyleFn style;
  // A chord that, like Escape, takes the keyboard out of the field the moment it is pressed: the
  // keys typed after it never land in a field its overlay is about to drop.
  std::optional<shortcuts::KeyChord> leave_chord;
};

struct TextEditorProps {
  std::string content;
  std::size_t cursor = 0;  // byte offsets into content
  std::size_t anchor = 0;  // equal to cursor when nothing is selected
  std::string placeholder;
  TextFont font;
  Wrapping wrapping = Wrapping::word;
  bool read_only = false;
  TextEditorStyleFn style;
};

enum class ScrollDirection : std::uint8_t { vertical, horizontal, both };

struct Scrollbar {
  float width = 10;
  float scroller_width = 10;
  float margin = 0;
  std::optional<float> spacing;  // set: the bar is embedded and takes its own space
  friend bool operator==(const Scrollbar&, const Scrollbar&) = default;
};

// Makes a horizontal scrollable behave as a tab strip: the active tab is kept in view, the wheel
// scrolls sideways and tab centres are published.
struct TabScrollSpec {
  std::optional<std::size_t> active_tab;
  std::vector<std::size_t> tab_child_indices;           // positions of the tabs among the row's children
  std::shared_ptr<tab_strip::TabStripMetrics> metrics;  // see tab_strip/tab_scroll.h
  friend bool operator==(const TabScrollSpec&, const TabScrollSpec&) = default;
};

struct ScrollableProps {
  ScrollDirection direction = ScrollDirection::vertical;
  Scrollbar bar;
  ScrollableStyleFn style;
  std::optional<TabScrollSpec> tab_scroll;
};

struct SpaceProps {
  friend bool operator==(const SpaceProps&, const SpaceProps&) = default;
};

struct RuleProps {
  Axis axis = Axis::horizontal;
  float thickness = 1;
  RuleStyle style;
  friend bool operator==(const RuleProps&, const RuleProps&) = default;
};

// An SVG document compiled into the program; the text outlives every tree.
struct SvgHandle {
  std::string_view document;
  friend bool operator==(const SvgHandle&, const SvgHandle&) = default;
};

struct SvgProps {
  SvgHandle handle;
  float rotation = 0;  // radians about the centre, without changing the layout size
  float opacity = 1;
  SvgStyleFn style;
};

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // straight alpha, row-major
};

struct ImageProps {
  std::shared_ptr<const RgbaImage> image;
  friend bool operator==(const ImageProps&, const ImageProps&) = default;
};

enum class TooltipPosition : std::uint8_t { top, bottom, left, right, follow_cursor };

// Children: the anchor, then the tip. The tip is a window-level overlay kept inside the window.
struct TooltipProps {
  TooltipPosition position = TooltipPosition::top;
  float gap = 0;
  float padding = 5;
  friend bool operator==(const TooltipProps&, const TooltipProps&) = default;
};

struct PickListProps {
  std::vector<std::string> labels;
  std::optional<std::size_t> selected;
  std::string placeholder;
  TextFont font;
  std::optional<MenuStyle> menu_style;
};

// A searchable drop-down whose query and options live in the application's state.
struct ComboBoxProps {
  std::vector<std::string> labels;
  std::string query;
  std::string selection;  // shown while the query is empty
  std::string placeholder;
  TextFont font;
  TextInputStyleFn field_style;
  std::optional<MenuStyle> menu_style;
};

struct TogglerProps {
  bool on = false;
  float size = 16;  // the switch's height
  SwitchStyleFn style;
};

struct CheckboxProps {
  std::string label;
  bool checked = false;
  float box_size = 16;
  float spacing = 8;
  TextFont font;
  std::string check_glyph = "\xef\x80\x8c";  // U+F00C of the icon font
  friend bool operator==(const CheckboxProps&, const CheckboxProps&) = default;
};

struct ProgressBarProps {
  float min = 0;
  float max = 1;
  float value = 0;
  ProgressBarStyle style;
  friend bool operator==(const ProgressBarProps&, const ProgressBarProps&) = default;
};

struct TerminalPaneProps {
  std::uint64_t pane = 0;  // the application's pane identity
  // Units at the pane's right edge that its grid leaves to what lies over it (the scroll bar).
  float right_inset = 0;
  friend bool operator==(const TerminalPaneProps&, const TerminalPaneProps&) = default;
};

// The history scroll bar over a terminal pane: the host draws it from the pane's live state.
struct PaneScrollbarProps {
  std::uint64_t pane = 0;
  friend bool operator==(const PaneScrollbarProps&, const PaneScrollbarProps&) = default;
};

using Props = std::variant<ContainerProps, TextProps, RichTextProps, ButtonProps, MouseAreaProps,
                           TextInputProps, TextEditorProps, ScrollableProps, SpaceProps, RuleProps, SvgProps,
                           ImageProps, TooltipProps, PickListProps, ComboBoxProps, TogglerProps,
                           CheckboxProps, ProgressBarProps, TerminalPaneProps, PaneScrollbarProps>;

struct NodeBase {
  Role role = Role::container;
  LayoutSpec layout;
  std::string id;        // widget id; empty when the node has none
  bool enabled = false;  // takes pointer presses: set by a press, toggle or select message, by on_input
                         // on text inputs, and always on editors, combo boxes and terminal panes
  Props props;
};

// True when both nodes show the same thing, style functions aside (those are re-run at paint).
bool same_properties(const NodeBase& a, const NodeBase& b);

}  // namespace velbrin::element
