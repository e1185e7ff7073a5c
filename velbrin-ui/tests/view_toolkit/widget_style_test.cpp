/*
 * Checks the looks produced by the button, container, input, switch and scroll styles. Many of the
 * style makers take colours, a scale and flags and return a function from widget status to a
 * finished look, so tests build one and call it with the status of interest. Distinct colours go
 * in, and the colour that comes out shows which argument was chosen. A parameterised table covers
 * background and text of the buttons, while separate tests cover borders, radii, opacity and which
 * state wins over another.
 */
#include <gtest/gtest.h>

#include <array>

#include "widget_style/button_styles.h"
#include "widget_style/container_styles.h"
#include "widget_style/input_styles.h"
#include "widget_style/other_styles.h"

namespace velbrin::widget_style {
namespace {

using element::ButtonStatus;
using element::kBlack;
using element::kWhite;
using element::ScrollableStatus;
using element::SwitchStatus;
using element::TextInputStatus;

// These eight colours all differ from each other, so mixing up two arguments of a style shows up
// as a wrong colour. They are opaque, which also keeps them distinct from the faded variants made
// with with_alpha.
constexpr Color kA{0.1f, 0.2f, 0.3f, 1};
constexpr Color kB{0.4f, 0.5f, 0.6f, 1};
constexpr Color kC{0.7f, 0.8f, 0.9f, 1};
constexpr Color kD{0.2f, 0.2f, 0.2f, 1};
constexpr Color kE{0.9f, 0.1f, 0.1f, 1};
constexpr Color kF{0.3f, 0.3f, 0.9f, 1};
constexpr Color kG{0.6f, 0.6f, 0.1f, 1};
constexpr Color kH{0.05f, 0.5f, 0.05f, 1};

TEST(WidgetStyle, ScaledRadiusAtOneAndAHalf) {
  // The base radius of 4 is multiplied by the scale: 4 × 1.5 = 6. The hover button below follows
  // the same rule.
  EXPECT_FLOAT_EQ(rounded_fill_style(kA, 1.5f).border.radius.corners[0], 6);
  EXPECT_FLOAT_EQ(hover_button_style(kA, kB, 1.5f)(ButtonStatus::active).border.radius.corners[2], 6);
  // The border scales as well, from 1 to 1.5.
  EXPECT_FLOAT_EQ(pill_style(kA, kB, 1.5f).border.width, 1.5f);
}

TEST(WidgetStyle, ChoiceChipDisabledWinsOverSelected) {
  // The last argument marks the chip as selected. The eight colours are positional, so their order
  // matters in each call.
  const auto style = choice_chip_style(kA, kB, kC, kD, kE, kF, kG, kH, 1, true);
  // Disabled is decided before selected: background, text and border come from kA, kD and kG, and
  // the selected colour kE is not used.
  const auto disabled = style(ButtonStatus::disabled);
  EXPECT_EQ(disabled.background, kA);
  EXPECT_EQ(disabled.text_color, kD);
  EXPECT_EQ(disabled.border.color, kG);
  // A selected chip takes one colour for everything: kE for text and border, and the same kE at
  // 12% opacity as its fill. Hovering does not switch it to the hover look.
  const auto selected = style(ButtonStatus::hovered);
  EXPECT_EQ(selected.background, element::with_alpha(kE, 0.12f));
  EXPECT_EQ(selected.text_color, kE);
  EXPECT_EQ(selected.border.color, kE);
  EXPECT_FLOAT_EQ(selected.border.radius.corners[0], 6);
  const auto idle = choice_chip_style(kA, kB, kC, kD, kE, kF, kG, kH, 1, false);
  EXPECT_EQ(idle(ButtonStatus::active).background, kB);
  // An unselected chip does react to the pointer: its background goes from kB when idle to kH when
  // pressed.
  EXPECT_EQ(idle(ButtonStatus::pressed).background, kH);
}

TEST(WidgetStyle, ContrastChipTextFlipsAboveLuminanceSixTenths) {
  // With equal channels the luminance equals the channel value, so 0.6 and 0.61 sit on either side
  // of the threshold.
  const Color at{0.6f, 0.6f, 0.6f, 1};  // luminance 0.6 exactly: not above
  const Color above{0.61f, 0.61f, 0.61f, 1};
  // The third colour is the fill while active and the fourth while hovered, and the text is chosen
  // from the fill of the current status. One chip can therefore change from white to black text
  // just by being hovered.
  EXPECT_EQ(contrast_chip_style(kA, kB, at, above, 1)(ButtonStatus::active).text_color, kWhite);
  EXPECT_EQ(contrast_chip_style(kA, kB, at, above, 1)(ButtonStatus::hovered).text_color, kBlack);
  // A disabled chip skips the luminance choice and uses the second colour for its text.
  EXPECT_EQ(contrast_chip_style(kA, kB, at, above, 1)(ButtonStatus::disabled).text_color, kB);
}

TEST(WidgetStyle, OverlayScrollersShowOnlyWhileHoveredAndOverflowing) {
  const auto style = overlay_scroll_style(kA);
  struct Case {
    ScrollableStatus status;
    float alpha;
  };
  // The last row is hovered like the second but has the first flag set, and that alone hides the
  // scroller. Dragging counts the same as hovering.
  for (const Case& c : {Case{{ScrollableStatus::Kind::active, false, false}, 0.0f},
                        Case{{ScrollableStatus::Kind::hovered, false, false}, 0.55f},
                        Case{{ScrollableStatus::Kind::dragged, false, false}, 0.55f},
                        Case{{ScrollableStatus::Kind::hovered, true, false}, 0.0f}}) {
    const auto out = style(c.status);
    // Visibility is expressed through the alpha of the scroller colour, 0 or 0.55, and both axes
    // are expected to agree.
    EXPECT_FLOAT_EQ(out.vertical_rail.scroller.color.a, c.alpha);
    EXPECT_FLOAT_EQ(out.horizontal_rail.scroller.color.a, c.alpha);
    // The rail has no background in any of these states, so even a visible scroller floats over
    // the content without a track.
    EXPECT_FALSE(out.vertical_rail.background.has_value());
  }
}

TEST(WidgetStyle, FieldErrorBorderStaysWhileFocused) {
  const TextInputStatus focus{TextInputStatus::Kind::focused, true};
  // The border colour is picked in the order error, focus, idle: kE with the error flag, otherwise
  // kF when focused, otherwise kG. These three calls differ only in the flag and the status.
  EXPECT_EQ(field_style(kE, kF, kG, kA, 4, kB, kC, kD, true)(focus).border.color, kE);
  EXPECT_EQ(field_style(kE, kF, kG, kA, 4, kB, kC, kD, false)(focus).border.color, kF);
  // A default status is neither focused nor in error, so it gives the idle colour.
  EXPECT_EQ(field_style(kE, kF, kG, kA, 4, kB, kC, kD, false)({}).border.color, kG);
}

TEST(WidgetStyle, SwitchShowsOffColoursWhileDisabled) {
  const auto style = switch_style(kA, kB, kC, kD, kE);
  // The switch is on here, yet the disabled state shows the off track kB and the separate knob
  // colour kE. The hovered case below, also on, gives the on track kA.
  EXPECT_EQ(style({SwitchStatus::Kind::disabled, true}).track, kB);
  EXPECT_EQ(style({SwitchStatus::Kind::disabled, true}).knob, kE);
  EXPECT_EQ(style({SwitchStatus::Kind::hovered, true}).track, kA);
  // The ratio is checked on a default status: the knob keeps a padding of a tenth.
  EXPECT_FLOAT_EQ(style({}).knob_padding_ratio, 0.1f);
}

// One row of the button table: a ready-made style, the status to ask it for, and the expected
// colours.
struct ButtonCase {
  // Also becomes the suffix of the generated test name, so it has to be unique in the table and
  // contain only letters, digits and underscores.
  const char* name;
  element::ButtonStyleFn style;
  ButtonStatus status;
  // Empty means the style sets no background at all. That is not equal to kTransparent, which is a
  // colour that was set, and the table has rows of both kinds.
  std::optional<Color> background;
  Color text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ButtonCase. It makes failure output show the row's name instead of a dump of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the base class; it only names the suite whose parameter is a ButtonCase, so each
// row runs and fails as a test of its own.
class ButtonTable : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTable, BackgroundAndTextByStatus) {
  const auto& c = GetParam();
  // A row tests a single status. Covering another status of the same style takes another row.
  const auto out = c.style(c.status);
  EXPECT_EQ(out.background, c.background);
  EXPECT_EQ(out.text_color, c.text);
}

// Rows come in groups per style, and pairs in a group show which input decides. For example,
// toggle_button_style while hovered gives kA with text kC when its flag is on, but kB with kD when
// it is off, so the flag beats the hover. In flag_fill_outline it is the other way round: pressed
// gives kA even with the flag on, and the flag picks between kB and kC otherwise. The function at
// the end turns each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    WidgetStyle, ButtonTable,
    ::testing::Values(
        ButtonCase{"hover_press_hovered", hover_press_button_style(kA, kB, kC, 1), ButtonStatus::hovered, kA,
                   kC},
        ButtonCase{"hover_press_pressed", hover_press_button_style(kA, kB, kC, 1), ButtonStatus::pressed, kB,
                   kC},
        ButtonCase{"hover_press_disabled", hover_press_button_style(kA, kB, kC, 1), ButtonStatus::disabled,
                   std::nullopt, kC},
        ButtonCase{"icon_pressed_loses_hover", icon_button_style(kA, kC, 4), ButtonStatus::pressed,
                   std::nullopt, kC},
        ButtonCase{"toggle_active_wins_over_hover", toggle_button_style(kA, kB, kC, kD, 4, true),
                   ButtonStatus::hovered, kA, kC},
        ButtonCase{"toggle_idle_hover", toggle_button_style(kA, kB, kC, kD, 4, false), ButtonStatus::hovered,
                   kB, kD},
        ButtonCase{"selectable_selected", selectable_button_style(kA, kB, kC, kD, 4, true),
                   ButtonStatus::active, kA, kB},
        ButtonCase{"selectable_idle", selectable_button_style(kA, kB, kC, kD, 4, false), ButtonStatus::active,
                   element::kTransparent, kD},
        ButtonCase{"pinned_off_pressed", pinned_hover_button_style(kA, kB, kC, 4, false),
                   ButtonStatus::pressed, kB, kC},
        ButtonCase{"hover_emphasis_pressed", hover_emphasis_button_style(kA, kB, kC, 4),
                   ButtonStatus::pressed, kA, kB},
        ButtonCase{"hover_emphasis_idle", hover_emphasis_button_style(kA, kB, kC, 4), ButtonStatus::active,
                   std::nullopt, kC},
        ButtonCase{"share_choice_selected", share_choice_button_style(kA, kB, kC, kD, kE, kF, 1, true),
                   ButtonStatus::active, kD, kBlack},
        ButtonCase{"highlight_active_wins_over_hover", highlight_button_style(kA, kB, kC, 1, 4, true),
                   ButtonStatus::hovered, kA, kBlack},
        ButtonCase{"highlight_idle_transparent", highlight_button_style(kA, kB, kC, 1, 4, false),
                   ButtonStatus::active, element::kTransparent, kBlack},
        ButtonCase{"highlight_idle_pressed", highlight_button_style(kA, kB, kC, 1, 4, false),
                   ButtonStatus::pressed, kC, kBlack},
        ButtonCase{"hover_dark_text_pressed", hover_dark_text_button_style(kA, 1), ButtonStatus::pressed, kA,
                   kBlack},
        ButtonCase{"hover_dark_text_idle", hover_dark_text_button_style(kA, 1), ButtonStatus::active,
                   std::nullopt, kBlack},
        ButtonCase{"segment_left_selected", segment_left_style(kA, kB, kC, kD, kE, 1, true),
                   ButtonStatus::hovered, kA, kB},
        ButtonCase{"segment_left_unselected", segment_left_style(kA, kB, kC, kD, kE, 1, false),
                   ButtonStatus::pressed, kC, kD},
        ButtonCase{"segment_right_any", segment_right_style(kA, kB, kE, 1), ButtonStatus::hovered, kA, kB},
        ButtonCase{"three_state_hovered", three_state_button_style(kA, kB, kC, kD, kE, kF, 2),
                   ButtonStatus::hovered, kC, kB},
        ButtonCase{"three_state_active", three_state_button_style(kA, kB, kC, kD, kE, kF, 2),
                   ButtonStatus::active, kE, kD},
        ButtonCase{"three_state_disabled", three_state_button_style(kA, kB, kC, kD, kE, kF, 2),
                   ButtonStatus::disabled, kA, kB},
        ButtonCase{"three_fill_hovered", three_fill_button_style(kA, kB, kC, kD, 1), ButtonStatus::hovered,
                   kA, kD},
        ButtonCase{"three_fill_pressed", three_fill_button_style(kA, kB, kC, kD, 1), ButtonStatus::pressed,
                   kB, kD},
        ButtonCase{"three_fill_disabled", three_fill_button_style(kA, kB, kC, kD, 1), ButtonStatus::disabled,
                   kC, kD},
        ButtonCase{"flagged_hover_flag_on_hovered", flagged_hover_button_style(kA, kB, kC, kD, true),
                   ButtonStatus::hovered, kA, kD},
        ButtonCase{"flagged_hover_flag_on_pressed", flagged_hover_button_style(kA, kB, kC, kD, true),
                   ButtonStatus::pressed, kB, kD},
        ButtonCase{"flagged_hover_flag_off", flagged_hover_button_style(kA, kB, kC, kD, false),
                   ButtonStatus::pressed, kC, kD},
        ButtonCase{"flagged_hover_idle", flagged_hover_button_style(kA, kB, kC, kD, true),
                   ButtonStatus::active, std::nullopt, kD},
        ButtonCase{"status_outline_hovered",
                   status_outline_button_style(kA, kB, kC, kD, kE, kF, kG, kH, 1, true, true),
                   ButtonStatus::hovered, kA, kF},
        ButtonCase{"status_outline_fill_flag",
                   status_outline_button_style(kA, kB, kC, kD, kE, kF, kG, kH, 1, true, true),
                   ButtonStatus::active, kC, kF},
        ButtonCase{"status_outline_disabled_text",
                   status_outline_button_style(kA, kB, kC, kD, kE, kF, kG, kH, 1, false, true),
                   ButtonStatus::disabled, kD, kE},
        ButtonCase{"flag_fill_outline_hot_wins_over_flag",
                   flag_fill_outline_button_style(kA, kB, kC, kD, kE, 1, true), ButtonStatus::pressed, kA,
                   kD},
        ButtonCase{"flag_fill_outline_flag_on", flag_fill_outline_button_style(kA, kB, kC, kD, kE, 1, true),
                   ButtonStatus::active, kB, kD},
        ButtonCase{"flag_fill_outline_flag_off", flag_fill_outline_button_style(kA, kB, kC, kD, kE, 1, false),
                   ButtonStatus::disabled, kC, kD}),
    [](const auto& info) { return std::string(info.param.name); });

// The table compares only background and text, so the borders of those button styles are checked
// here.
TEST(WidgetStyle, BordersAndCornersOfTheTwoPartAndOutlinedStyles) {
  const auto left = segment_left_style(kA, kB, kC, kD, kE, 1, false)(ButtonStatus::active);
  // The left part rounds the first and last corners and the right part the middle two, so together
  // they form one rounded outline with square corners where they meet.
  EXPECT_EQ(left.border.radius.corners, (std::array<float, 4>{12, 0, 0, 12}));
  EXPECT_EQ(left.border.color, kE);
  const auto right = segment_right_style(kA, kB, kE, 1)(ButtonStatus::active);
  EXPECT_EQ(right.border.radius.corners, (std::array<float, 4>{0, 12, 12, 0}));
  EXPECT_FLOAT_EQ(right.border.width, 1);
  // With the flag on, the second colour becomes the border and the fourth argument is its width.
  const auto highlight = highlight_button_style(kA, kB, kC, 2, 4, true)(ButtonStatus::active);
  EXPECT_EQ(highlight.border.color, kB);
  EXPECT_FLOAT_EQ(highlight.border.width, 2);
  // Without the flag the border is transparent, even while hovered.
  const auto hot = highlight_button_style(kA, kB, kC, 2, 4, false)(ButtonStatus::hovered);
  EXPECT_EQ(hot.border.color, element::kTransparent);
  // Both flags are off, so a hovered button takes its border from the last colour, kH. Width and
  // radius follow the scale: 1 × 1.5 = 1.5 and 4 × 1.5 = 6.
  const auto status = status_outline_button_style(kA, kB, kC, kD, kE, kF, kG, kH, 1.5f, false, false);
  EXPECT_EQ(status(ButtonStatus::hovered).border.color, kH);
  EXPECT_FLOAT_EQ(status(ButtonStatus::hovered).border.width, 1.5f);
  EXPECT_FLOAT_EQ(status(ButtonStatus::hovered).border.radius.corners[0], 6);
  const auto three_state = three_state_button_style(kA, kB, kC, kD, kE, kF, 4)(ButtonStatus::active);
  // The border colour is set although the width below is 0, so this border does not show.
  EXPECT_EQ(three_state.border.color, kF);
  EXPECT_FLOAT_EQ(three_state.border.width, 0);
  EXPECT_FLOAT_EQ(
      flagged_hover_button_style(kA, kB, kC, kD, true)(ButtonStatus::hovered).border.radius.corners[1], 0);
  // The width argument is passed straight to the border, here 2.
  EXPECT_FLOAT_EQ(
      flag_fill_outline_button_style(kA, kB, kC, kD, kE, 2, false)(ButtonStatus::active).border.width, 2);
}

// Equality of looks covers the border colour too, so it is pinned even though a border of width 0
// is not visible.
TEST(WidgetStyle, BorderlessBoxesKeepTheBorderColourAtWidthZero) {
  struct Case {
    const char* name;
    element::ContainerStyle style;
    Color border;
    float radius;
  };
  // The card is built at scale 1.5, which turns its radius of 4 into 6. The small fill takes no
  // scale and has a fixed radius of 3.
  for (const Case& c : {Case{"borderless_card", borderless_card_style(kA, kB, 1.5f), kB, 6},
                        Case{"small_rounded_fill", small_rounded_fill_style(kA), element::kTransparent, 3}}) {
    EXPECT_EQ(c.style.background, kA) << c.name;
    EXPECT_EQ(c.style.border.color, c.border) << c.name;
    EXPECT_FLOAT_EQ(c.style.border.width, 0) << c.name;
    EXPECT_FLOAT_EQ(c.style.border.radius.corners[3], c.radius) << c.name;
  }
}

TEST(WidgetStyle, PaletteCapturesReadTheTokens) {
  // Only the two slots the card borders are expected to read get a colour; a style that read
  // another slot would return neither kE nor kF.
  theme::ThemeTokens palette{};
  palette.color(theme::ThemeSlot::warning) = kE;
  palette.color(theme::ThemeSlot::border_subtle) = kF;
  // The flag chooses the slot: on gives the warning colour at half opacity, off gives
  // border_subtle unchanged.
  EXPECT_EQ(plan_card_style(palette, 1, true).border.color, element::with_alpha(kE, 0.5f));
  EXPECT_EQ(plan_card_style(palette, 1, false).border.color, kF);
  // This card has a base radius of 8, so scale 2 gives 16.
  EXPECT_FLOAT_EQ(plan_card_style(palette, 2, false).border.radius.corners[0], 16);
  EXPECT_EQ(tint_fill_style(kA, 1).background, element::with_alpha(kA, 0.12f));
}

}  // namespace
}  // namespace velbrin::widget_style
