// The location picker's shared pieces as element trees.

#include "app/message_families.h"
#include "project_catalog/location_picker/elements.h"

#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "element/probe.h"
#include "theme/builtin_themes.h"

namespace velbrin::project_catalog {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// A done step swaps its number for the tick, so "1" must be gone and not merely joined by it.
TEST(LocationPickerElements, ADoneStepShowsATickInARoundBadge) {
  const theme::ThemeTokens& palette = theme::default_theme_colors();
  const runtime::AppElement done = picker_step_chip("1", "Host", false, true, palette);
  Probe<runtime::AppMessage> probe(done);
  EXPECT_TRUE(probe.find_text("1").empty());
  ASSERT_EQ(probe.find_text("\u2713").size(), 1u);
  EXPECT_EQ(probe.find_text("Host").size(), 1u);
  // The tick's parent node is the badge. Its width and height are checked to be the same 22, as a
  // round badge needs.
  const std::uint32_t badge = probe.tree()[probe.find_text("\u2713").front()].parent;
  EXPECT_EQ(probe.rect(badge).width, 22);
  EXPECT_EQ(probe.rect(badge).height, 22);

  // A step that is neither active nor done keeps its number.
  const runtime::AppElement pending = picker_step_chip("2", "Folder", false, false, palette);
  Probe<runtime::AppMessage> second(pending);
  EXPECT_EQ(second.find_text("2").size(), 1u);
}

// The missing message is what disables the button, whichever of the two styles it is drawn in, so
// both styles go through the same checks.
TEST(LocationPickerElements, AButtonWithoutAMessageIsDisabled) {
  const theme::ThemeTokens& palette = theme::default_theme_colors();
  for (const bool primary : {true, false}) {
    const runtime::AppElement off = picker_dialog_button("Connect", std::nullopt, primary, palette);
    Probe<runtime::AppMessage> disabled(off);
    // The button is the parent node of its label.
    const std::uint32_t button = disabled.tree()[disabled.find_text("Connect").front()].parent;
    EXPECT_EQ(disabled.button_status(button), element::ButtonStatus::disabled);
    // Pressing the disabled button must yield no message, besides its status saying so.
    EXPECT_TRUE(disabled.press(button).empty());

    const runtime::AppElement on = picker_dialog_button("Connect", ConnectSshDestination{}, primary, palette);
    Probe<runtime::AppMessage> enabled(on);
    EXPECT_EQ(enabled.press(*enabled.find_pressable("Connect")), Messages{ConnectSshDestination{}});
  }
}

}  // namespace
}  // namespace velbrin::project_catalog
