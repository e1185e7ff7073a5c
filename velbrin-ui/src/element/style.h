/*
 * Plain value records that carry appearance from a view to its widgets. A style function is called
 * with a widget's status and returns a whole new record, so a change of status yields fresh values
 * and edits no old ones. Fields start from defaults, and a function sets just what differs. The
 * records nest, a scrollable's style holding a container's and two rails', and compare field by
 * field through defaulted equality. Being aggregates, they can be filled by position, so
 * reordering fields changes what such initialisers mean.
 */
#pragma once

// Style records the toolkit draws from, the widget statuses a style function receives, and the
// function types views hand to their widgets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "element/inline_function.h"
#include "theme/tokens.h"

namespace velbrin::element {

using Color = theme::ThemeColor;

inline constexpr Color kTransparent{0, 0, 0, 0};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

// Replaces the alpha and does not multiply it: a colour at alpha 0.5 given 0.2 ends at 0.2, not
// 0.1.
inline constexpr Color with_alpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Top-left, top-right, bottom-right, bottom-left.
struct Radius {
  std::array<float, 4> corners{};
  // One radius for the four corners: all(8) gives {8, 8, 8, 8}, while a default Radius is four
  // zeros, thus square corners.
  static constexpr Radius all(float r) { return {{r, r, r, r}}; }
  friend bool operator==(const Radius&, const Radius&) = default;
};

struct Border {
  // Colour and width both start at nothing, so a border needs the two of them set before it can
  // show.
  Color color = kTransparent;
  float width = 0;
  Radius radius;
  friend bool operator==(const Border&, const Border&) = default;
};

struct ContainerStyle {
  // An empty optional is not the same value as kTransparent: equality tells a style with no colour
  // from one with a fully clear colour.
  std::optional<Color> text_color;
  std::optional<Color> background;
  Border border;
  bool snap = true;
  friend bool operator==(const ContainerStyle&, const ContainerStyle&) = default;
};

// The values exclude one another, so a style function gets a single status and can switch on it
// without combining flags.
enum class ButtonStatus : std::uint8_t { active, hovered, pressed, disabled };

struct ButtonStyle {
  std::optional<Color> background;
  Color text_color = kBlack;
  Border border;
  bool snap = true;
  friend bool operator==(const ButtonStyle&, const ButtonStyle&) = default;
};

struct TextInputStatus {
  enum class Kind : std::uint8_t { active, hovered, focused, disabled };
  Kind kind = Kind::active;
  // Equality compares this flag whatever the kind is, so two active statuses that differ just here
  // are unequal.
  bool is_hovered = false;  // meaningful while focused
  friend bool operator==(const TextInputStatus&, const TextInputStatus&) = default;
};

struct TextInputStyle {
  Color background = kWhite;
  Border border;
  Color icon = kBlack;
  Color placeholder = kBlack;
  Color value = kBlack;
  Color selection = kBlack;
  friend bool operator==(const TextInputStyle&, const TextInputStyle&) = default;
};

// The fields of TextInputStyle without the icon; its style function takes a TextInputStatus too,
// so the two widgets can share status logic.
struct TextEditorStyle {
  Color background = kWhite;
  Border border;
  Color placeholder = kBlack;
  Color value = kBlack;
  Color selection = kBlack;
  friend bool operator==(const TextEditorStyle&, const TextEditorStyle&) = default;
};

struct ScrollableStatus {
  enum class Kind : std::uint8_t { active, hovered, dragged };
  Kind kind = Kind::active;
  // Each axis has its own flag beside the kind, so a hovered scrollable can still report one axis
  // as disabled.
  bool vertical_disabled = false;  // the content fits vertically
  bool horizontal_disabled = false;
  friend bool operator==(const ScrollableStatus&, const ScrollableStatus&) = default;
};

struct Scroller {
  Color color = kTransparent;
  Border border;
  friend bool operator==(const Scroller&, const Scroller&) = default;
};

struct Rail {
  // A default rail draws nothing of its own: no background, a border of zero width and a
  // transparent scroller.
  std::optional<Color> background;
  Border border;
  Scroller scroller;
  friend bool operator==(const Rail&, const Rail&) = default;
};

struct ScrollableStyle {
  ContainerStyle container;
  Rail vertical_rail;
  Rail horizontal_rail;
  std::optional<Color> gap;
  friend bool operator==(const ScrollableStyle&, const ScrollableStyle&) = default;
};

struct RuleStyle {
  Color color = kBlack;
  float radius = 0;
  bool snap = true;
  friend bool operator==(const RuleStyle&, const RuleStyle&) = default;
};

enum class SvgStatus : std::uint8_t { idle, hovered };

struct SvgStyle {
  // Must stay the first field: icon_tint builds the record as SvgStyle{tint}, by position.
  std::optional<Color> tint;  // drawn as a mask in this colour; none keeps the document's colours
  friend bool operator==(const SvgStyle&, const SvgStyle&) = default;
};

struct ProgressBarStyle {
  Color track = kTransparent;
  Color bar = kBlack;
  Border border;
  friend bool operator==(const ProgressBarStyle&, const ProgressBarStyle&) = default;
};

struct SwitchStatus {
  enum class Kind : std::uint8_t { active, hovered, disabled };
  Kind kind = Kind::active;
  // Kept apart from the kind because a switch can be on or off in each of the three kinds.
  bool is_on = false;
  friend bool operator==(const SwitchStatus&, const SwitchStatus&) = default;
};

struct SwitchStyle {
  Color track = kTransparent;
  float track_border_width = 0;
  Color track_border = kTransparent;
  Color knob = kWhite;
  float knob_border_width = 0;
  Color knob_border = kTransparent;
  float knob_padding_ratio = 0.1f;
  std::optional<Color> text_color;
  // Empty differs from 0, which is an explicit request for square corners.
  std::optional<float> radius;
  friend bool operator==(const SwitchStyle&, const SwitchStyle&) = default;
};

struct MenuStyle {
  Color background = kWhite;
  Border border;
  Color text = kBlack;
  Color selected_text = kWhite;
  Color selected_background = kBlack;
  friend bool operator==(const MenuStyle&, const MenuStyle&) = default;
};

// Style functions: pure functions of the widget status over values the view captured. Room for
// about six captured colours keeps them off the heap.
inline constexpr std::size_t kStyleCaptureBytes = 112;
using ButtonStyleFn = InlineFunction<ButtonStyle(ButtonStatus), kStyleCaptureBytes>;
using TextInputStyleFn = InlineFunction<TextInputStyle(TextInputStatus), kStyleCaptureBytes>;
using TextEditorStyleFn = InlineFunction<TextEditorStyle(TextInputStatus), kStyleCaptureBytes>;
using ScrollableStyleFn = InlineFunction<ScrollableStyle(ScrollableStatus), kStyleCaptureBytes>;
using SvgStyleFn = InlineFunction<SvgStyle(SvgStatus), kStyleCaptureBytes>;
using SwitchStyleFn = InlineFunction<SwitchStyle(SwitchStatus), kStyleCaptureBytes>;

}  // namespace velbrin::element
