/*
 * Checks the shared widgets by what they emit, where they stand and which palette colours they
 * take. Most tests build an element with kPalette and wrap it in a Probe, which lays it out and
 * returns the messages that a press, edit or toggle produces; others read the element's properties
 * and call its style function directly. Messages are plain kind and text pairs, so an empty vector
 * means that nothing was sent.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "element/probe.h"
#include "icons/icon_set.h"
#include "shared_widgets/chips.h"
#include "shared_widgets/close_confirmation.h"
#include "shared_widgets/settings_number_field.h"
#include "shared_widgets/small_builders.h"
#include "shared_widgets/view_widgets.h"
#include "test_message.h"

namespace velbrin::shared_widgets {
namespace {

using element::ButtonStatus;
using element::kBlack;
using element::Probe;
using element::testing::E;
using element::testing::Msg;
using element::testing::ui;

// Every slot a colour of its own.
theme::ThemeTokens distinct_palette() {
  theme::ThemeTokens p{};
  for (std::size_t i = 0; i < theme::kThemeSlotCount; ++i) {
    // Red rises and blue falls by 1/64 from slot to slot, steps a float holds exactly, so a widget
    // that takes the wrong slot fails an exact comparison.
    p.colors[i] = {static_cast<float>(i) / 64.0f, 0.5f, 1.0f - static_cast<float>(i) / 64.0f, 1};
  }
  return p;
}

const theme::ThemeTokens kPalette = distinct_palette();
Color slot(ThemeSlot s) { return kPalette.color(s); }

TEST(ModalFrame, PressesInsideTheContentNeverDismiss) {
  const E root = modal_frame(
      ui::container(ui::button(ui::text("inner")).on_press(Msg{"inner", ""})).width(200).height(100),
      Msg{"dismiss", ""}, kPalette, Padding{});
  Probe<Msg> probe(root, {600, 400});
  // The card is centred: 200..400 x 150..250.
  EXPECT_EQ(probe.press_at({390, 240}), std::vector<Msg>{}) << "blank card area";
  // The same press inside the card gives only the button's own message; the backdrop's dismiss is
  // not sent along with it.
  EXPECT_EQ(probe.press(*probe.find_pressable("inner")), (std::vector<Msg>{{"inner", ""}}));
  EXPECT_EQ(probe.press_at({100, 100}), (std::vector<Msg>{{"dismiss", ""}}));
  EXPECT_EQ(probe.press_at({390, 260}), (std::vector<Msg>{{"dismiss", ""}}));
}

// A card that fills up to its largest size stands centred, and presses beside it dismiss.
TEST(ModalFrame, ACardFillingUpToItsLargestSizeIsCentredWithTheBackdropAround) {
  // The inner container asks for all the space and the outer one caps it at 200 x 100. The frame
  // must centre the capped size, not treat the card as filling the window.
  E card = ui::container(ui::container(ui::space()).width(Length::fill()).height(Length::fill()))
               .max_width(200)
               .max_height(100);
  const E root = modal_frame(E(std::move(card)), Msg{"dismiss", ""}, kPalette, Padding{});
  Probe<Msg> probe(root, {600, 400});
  // The card: 200..400 x 150..250.
  EXPECT_EQ(probe.press_at({300, 200}), std::vector<Msg>{}) << "the card's middle";
  EXPECT_EQ(probe.press_at({210, 160}), std::vector<Msg>{}) << "inside the card's corner";
  EXPECT_EQ(probe.press_at({100, 200}), (std::vector<Msg>{{"dismiss", ""}})) << "left of the card";
  EXPECT_EQ(probe.press_at({500, 200}), (std::vector<Msg>{{"dismiss", ""}})) << "right of the card";
  EXPECT_EQ(probe.press_at({300, 300}), (std::vector<Msg>{{"dismiss", ""}})) << "below the card";
}

TEST(CloseConfirmation, OnlyTheCloseButtonConfirms) {
  const E root = close_confirmation_view(Msg{"confirm", ""}, Msg{"cancel", ""}, kPalette);
  Probe<Msg> probe(root, {800, 600});
  EXPECT_EQ(probe.press(*probe.find_pressable("Close Velbrin")), (std::vector<Msg>{{"confirm", ""}}));
  EXPECT_EQ(probe.press(*probe.find_pressable("Cancel")), (std::vector<Msg>{{"cancel", ""}}));
  EXPECT_EQ(probe.press_at({5, 5}), (std::vector<Msg>{{"cancel", ""}}));
  // The title differs from the button's label by its question mark, so this finds the text in the
  // card, where a press neither confirms nor cancels.
  EXPECT_EQ(probe.press(probe.find_text("Close Velbrin?")[0]), std::vector<Msg>{});
  // The card: 440 wide, centred; the buttons aligned right inside its padding of 16.
  const auto cancel = *probe.find_pressable("Cancel");
  const auto confirm = *probe.find_pressable("Close Velbrin");
  // In a window 800 wide the centre is 400; half the card is 220 and the padding 16, so the right
  // edge is 604. Cancel ends 4 before the confirm button starts.
  EXPECT_FLOAT_EQ(probe.rect(confirm).x + probe.rect(confirm).width, 400 + 220 - 16);
  EXPECT_FLOAT_EQ(probe.rect(cancel).x + probe.rect(cancel).width + 4, probe.rect(confirm).x);
  probe.hover(cancel);
  EXPECT_EQ(probe.button_style(cancel).background, slot(ThemeSlot::hover));
  // The second argument asks for the pressed look while the pointer is still over the button.
  EXPECT_EQ(probe.button_style(cancel, true).background, slot(ThemeSlot::pressed));
  EXPECT_EQ(probe.button_style(confirm).background, slot(ThemeSlot::accent));
}

TEST(StatusDot, TonesPickTheirTokens) {
  EXPECT_EQ(status_dot_color(1, kPalette), status_dot_color(3, kPalette));
  EXPECT_EQ(status_dot_color(1, kPalette), slot(ThemeSlot::warning));
  EXPECT_EQ(status_dot_color(0, kPalette), slot(ThemeSlot::info));
  // At scale 1.5 the dot is 12 wide, so 8 at scale 1, and a radius of 6 is half the width, which
  // makes it round.
  const E dot = status_dot<Msg>(4, kPalette, 1.5f);
  EXPECT_EQ(dot.node.layout.width, Length::fixed(12));
  const auto& style = *dot.props_as<element::ContainerProps>()->style;
  EXPECT_EQ(style.background, slot(ThemeSlot::error));
  EXPECT_FLOAT_EQ(style.border.radius.corners[0], 6);
}

TEST(BusyIndicator, TurnsAndPulses) {
  // The first argument is the animation step. Step 7 stands at 42 degrees, so a step turns by 6
  // and 60 steps make a full turn: steps 5 and 65 both give 30. Opacity and size grow from 0.55
  // and 0.82 of full at step 0 to full at step 7.
  const BusyPose start = busy_pose(0, 1);
  EXPECT_FLOAT_EQ(start.angle, 0);
  EXPECT_FLOAT_EQ(start.opacity, 0.55f);
  EXPECT_FLOAT_EQ(start.size, 0.82f * 8);
  const BusyPose peak = busy_pose(7, 1);
  EXPECT_FLOAT_EQ(peak.opacity, 1.0f);
  EXPECT_FLOAT_EQ(peak.size, 8);
  EXPECT_NEAR(peak.angle * 180 / std::numbers::pi_v<float>, 42, 1e-4);
  EXPECT_FLOAT_EQ(busy_pose(5, 1).angle, busy_pose(65, 1).angle);
  const E indicator = busy_indicator<Msg>(7, kPalette, 1);
  const auto& star = *indicator.children[0].props_as<element::SvgProps>();
  EXPECT_EQ(star.style(element::SvgStatus::idle).tint, slot(ThemeSlot::info));
  EXPECT_EQ(indicator.node.layout.width, Length::fixed(8));
}

TEST(InterfaceScaleButton, WithoutMessageIsDisabledAndMuted) {
  const E root = interface_scale_button<Msg>("−", "Decrease interface scale", std::nullopt, 18, kPalette);
  Probe<Msg> probe(root);
  const auto button = probe.find_role(element::Role::button)[0];
  // The pointer is put over the button first, to show that a missing message outranks hovering:
  // the status stays disabled and no background appears.
  probe.hover(button);
  EXPECT_EQ(probe.button_status(button), ButtonStatus::disabled);
  EXPECT_FALSE(probe.button_style(button).background.has_value());
  EXPECT_EQ(probe.button_style(button).text_color, slot(ThemeSlot::text_muted));
  EXPECT_TRUE(probe.press(button).empty());
}

TEST(InterfaceScaleButton, HoverStaysWhilePressedButNotOnIconButtons) {
  const E scale = interface_scale_button<Msg>("+", "Increase interface scale", Msg{"up", ""}, 18, kPalette);
  const E icon = icon_button(icons::chevron_icon<Msg>(true, slot(ThemeSlot::text_secondary), 12),
                             "Previous match", Msg{"prev", ""}, kPalette, 4, 2, 14, 1);
  // These builders return a wrapper, with the button as its first child, so the button's
  // properties are read from children[0].
  const auto& scale_style = *scale.children[0].props_as<element::ButtonProps>();
  const auto& icon_style = *icon.children[0].props_as<element::ButtonProps>();
  EXPECT_EQ(scale_style.style(ButtonStatus::pressed).background, slot(ThemeSlot::hover));
  EXPECT_EQ(icon_style.style(ButtonStatus::hovered).background, slot(ThemeSlot::hover));
  EXPECT_FALSE(icon_style.style(ButtonStatus::pressed).background.has_value());
  EXPECT_EQ(icon_style.style(ButtonStatus::active).text_color, slot(ThemeSlot::text_secondary));
}

TEST(ToggleIconButton, ToggledKeepsItsBackground) {
  const E on = toggle_icon_button(icons::chevron_icon<Msg>(false, kBlack, 12), "Regex", true,
                                  Msg{"regex", ""}, kPalette, 4, 2, 14, 1);
  const auto& style = on.children[0].props_as<element::ButtonProps>()->style;
  // A toggled button looks the same at rest, hovered and pressed, unlike the plain icon button,
  // which has a background on hover and none while pressed.
  for (ButtonStatus s : {ButtonStatus::active, ButtonStatus::hovered, ButtonStatus::pressed}) {
    EXPECT_EQ(style(s).background, slot(ThemeSlot::accent_muted));
    EXPECT_EQ(style(s).text_color, slot(ThemeSlot::accent));
  }
}

TEST(AttachTooltip, TipSitsFiveBelowTheButton) {
  const E root = ui::column(
      icon_button(icons::settings_icon<Msg>(kBlack), "Settings", Msg{"s", ""}, kPalette, 4, 2, 14, 1));
  Probe<Msg> probe(root, {400, 300});
  const auto tooltip = probe.find_role(element::Role::tooltip)[0];
  const auto tip = probe.tree().child(tooltip, 1);
  // The tooltip's first child, the button, follows it directly in the flat tree; the tip is its
  // second child. The button shows only an icon, so the label is found once, inside the tip.
  const element::Rect anchor = probe.rect(tooltip + 1);
  EXPECT_FLOAT_EQ(probe.rect(tip).y, anchor.y + anchor.height + 5);
  EXPECT_TRUE(probe.layout()[tip].overlay);
  EXPECT_EQ(probe.find_text("Settings"), std::vector<std::uint32_t>{tip + 1});
}

// The numeric settings input over one field; its messages carry the field's number and the text.
E number_field(const settings::SettingValue& current, std::optional<std::string> pending, double min,
               double max) {
  // The field's number goes into the message kind, so a test can tell that the callbacks were
  // handed the right field.
  return settings_number_field<Msg>(
      settings::SettingField::FontSize, current, pending, min, max,
      [](settings::SettingField f, std::string text) {
        return Msg{"edit" + std::to_string(static_cast<int>(f)), std::move(text)};
      },
      [](settings::SettingField f) {
        return Msg{"submit" + std::to_string(static_cast<int>(f)), ""};
      },
      kPalette, 90);
}

TEST(SettingsNumberField, ShownTextAndBorder) {
  using element::TextInputStatus;
  const TextInputStatus focused{TextInputStatus::Kind::focused, false};
  struct Case {
    const char* name;
    settings::SettingValue current;
    std::optional<std::string> pending;
    double min, max;
    const char* shown;
    ThemeSlot idle_border;
    ThemeSlot focused_border;
  };
  // The error border judges only the draft: 12 is outside 1 to 10 and turns it red, but a saved
  // 200 outside 4 to 96 does not. The type of the current value decides whether a fraction is
  // valid, so 2.5 fails for the integer 5 and passes for 5.0. A whole float is shown without
  // decimals, 14.0 as 14.
  const Case cases[] = {
      {"draft out of range", std::int64_t{5}, "12", 1, 10, "12", ThemeSlot::error, ThemeSlot::error},
      {"draft in range", std::int64_t{5}, "7", 1, 10, "7", ThemeSlot::border, ThemeSlot::border_focus},
      {"no draft", std::int64_t{5}, std::nullopt, 1, 10, "5", ThemeSlot::border, ThemeSlot::border_focus},
      {"fraction for an integer", std::int64_t{5}, "2.5", 1, 10, "2.5", ThemeSlot::error, ThemeSlot::error},
      {"fraction for a float", 5.0, "2.5", 1, 10, "2.5", ThemeSlot::border, ThemeSlot::border_focus},
      {"whole float", 14.0, std::nullopt, 4, 96, "14", ThemeSlot::border, ThemeSlot::border_focus},
      {"bad saved value", 200.0, std::nullopt, 4, 96, "200", ThemeSlot::border, ThemeSlot::border_focus},
  };
  for (const Case& c : cases) {
    const E root = number_field(c.current, c.pending, c.min, c.max);
    Probe<Msg> probe(root);
    const std::vector<std::uint32_t> inputs = probe.find_role(element::Role::text_input);
    ASSERT_EQ(inputs.size(), 1u) << c.name;
    const auto& props = std::get<element::TextInputProps>(probe.tree().node(inputs[0]).props);
    EXPECT_EQ(props.value, c.shown) << c.name;
    // An empty status stands for an input at rest. The error colour must hold both there and under
    // focus.
    EXPECT_EQ(props.style({}).border.color, slot(c.idle_border)) << c.name;
    EXPECT_EQ(props.style(focused).border.color, slot(c.focused_border)) << c.name;
  }
}

TEST(SettingsNumberField, EditsAndEnterCarryTheField) {
  const E root = number_field(14.0, std::nullopt, 4, 96);
  Probe<Msg> probe(root);
  const std::uint32_t input = probe.find_role(element::Role::text_input)[0];
  const std::string field = std::to_string(static_cast<int>(settings::SettingField::FontSize));
  // An edit hands on the typed text as it is, not a parsed number; submitting sends the field
  // alone, without text.
  EXPECT_EQ(probe.input(input, "15.5"), (std::vector<Msg>{{"edit" + field, "15.5"}}));
  EXPECT_EQ(probe.submit(input), (std::vector<Msg>{{"submit" + field, ""}}));
  EXPECT_EQ(probe.rect(input).width, 90);
  const auto& props = std::get<element::TextInputProps>(probe.tree().node(input).props);
  EXPECT_EQ(props.font.size, 11);
  EXPECT_EQ(props.style({}).background, slot(ThemeSlot::bg_input));
}

TEST(ContextMenuSize, CountsItemsSeparatorsAndGaps) {
  // The last argument scales the result: at 2 an empty menu is 456 x 16, so 228 x 8 at 1. Three
  // items, one separator and the gaps between them add 91 to that 8, giving 99.
  EXPECT_EQ(context_menu_size(0, 0, 2), (element::Size{456, 16}));
  EXPECT_EQ(context_menu_size(3, 1, 1), (element::Size{228, 99}));
  // Counts above 65535 are held there, so a huge menu gets the same height as one of 65535 items.
  EXPECT_EQ(context_menu_size(100000, 0, 1).height, context_menu_size(65535, 0, 1).height);
}

TEST(Icons, DocumentsAndTints) {
  const Color tint{0.2f, 0.4f, 0.6f, 1};
  auto doc = [](const E& e) { return e.props_as<element::SvgProps>()->handle.document; };
  auto tint_of = [](const E& e) {
    return e.props_as<element::SvgProps>()->style(element::SvgStatus::idle).tint;
  };
  EXPECT_NE(doc(icons::chevron_icon<Msg>(false, tint, 12)).find("m6 9 6 6 6-6"), std::string_view::npos);
  EXPECT_NE(doc(icons::chevron_icon<Msg>(true, tint, 12)).find("m18 15-6-6-6 6"), std::string_view::npos);
  const E cog = icons::settings_icon<Msg>(tint);
  EXPECT_EQ(cog.node.layout.width, Length::fixed(14));
  EXPECT_EQ(cog.node.layout.height, Length::fixed(14));
  using icons::AgentIconKind;
  // Some agent icons keep their own colours and drop the tint they are given; others pass it on,
  // and an absent tint stays absent.
  EXPECT_FALSE(tint_of(icons::agent_icon<Msg>(AgentIconKind::claude_code, tint, 16)).has_value());
  EXPECT_FALSE(tint_of(icons::agent_icon<Msg>(AgentIconKind::open_code, tint, 16)).has_value());
  EXPECT_EQ(tint_of(icons::agent_icon<Msg>(AgentIconKind::codex, tint, 16)), tint);
  EXPECT_EQ(tint_of(icons::agent_icon<Msg>(AgentIconKind::shell, std::nullopt, 16)), std::nullopt);
  EXPECT_NE(doc(icons::agent_icon<Msg>(AgentIconKind::open_code, tint, 16)).find("viewBox=\"0 0 512 512\""),
            std::string_view::npos);
}

TEST(Chips, ScheduleChipsShareTheirRowAndDayChipsNeverSelect) {
  const E row = ui::row(schedule_choice_chip("Once", true, Msg{"once", ""}, kPalette, 1),
                        schedule_choice_chip("Repeat", false, Msg{"repeat", ""}, kPalette, 1))
                    .width(200);
  Probe<Msg> probe(row);
  const auto once = *probe.find_pressable("Once");
  const auto repeat = *probe.find_pressable("Repeat");
  // The row is 200 wide and the two chips split it evenly, so the second starts at 100 whatever
  // the labels' lengths.
  EXPECT_FLOAT_EQ(probe.rect(once).width, 100);
  EXPECT_FLOAT_EQ(probe.rect(repeat).x, 100);
  EXPECT_EQ(probe.button_style(once).background, element::with_alpha(slot(ThemeSlot::accent), 0.12f));
  EXPECT_EQ(probe.press(repeat), (std::vector<Msg>{{"repeat", ""}}));
  // A day chip takes no selected flag, so at rest its background is transparent, unlike the chosen
  // schedule chip above.
  const E day = schedule_day_chip("Mon", Msg{"mon", ""}, kPalette, 1);
  EXPECT_EQ(day.props_as<element::ButtonProps>()->style(ButtonStatus::active).background,
            element::kTransparent);
}

TEST(Chips, ChecklistItemHandsOnTheNewState) {
  const E item = checklist_item<Msg>("Notes", false, 12, 2, [](bool on) {
    return Msg{"toggle", on ? "1" : "0"};
  });
  Probe<Msg> probe(item);
  // The item is built unchecked, and the callback receives the state after the toggle, true, not
  // the one shown. The checkbox is the root, hence node 0.
  EXPECT_EQ(probe.toggle(0), (std::vector<Msg>{{"toggle", "1"}}));
  EXPECT_FLOAT_EQ(item.props_as<element::CheckboxProps>()->box_size, 22);
}

}  // namespace
}  // namespace velbrin::shared_widgets
