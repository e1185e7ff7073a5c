// Keys typed at once after the command palette closes, with no pause for the window to catch up,
// reach the program in the pane: every one of them, in order, capitals included.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/journey_names.h"

namespace {

constexpr Rect kPaletteField{245, 99, 740, 20};

// Closes the open palette, then types the text with nothing in between.
struct CloseThenType {
  const char* name;
  std::function<void(Journey&, const std::string&)> act;
  const char* native_switch = "";  // VELBRIN_NATIVE_TERMINAL; empty: the default
};

void chord_then_type(Journey& journey, const std::string& text) {
  journey.chord({XK_Control_L, XK_Shift_L, XK_p});
  journey.type(text);
}

void escape_then_type(Journey& journey, const std::string& text) {
  journey.chord({XK_Escape});
  journey.type(text);
}

// Shift stays down from the chord into the first letter, whose press comes before Shift's release.
void chord_held_into_capital(Journey& journey, const std::string& text) {
  journey.key(XK_Control_L, true);
  journey.key(XK_Shift_L, true);
  journey.key(XK_p, true);
  journey.key(XK_p, false);
  journey.key(XK_Control_L, false);
  journey.key(XK_i, true);
  journey.key(XK_i, false);
  journey.key(XK_Shift_L, false);
  journey.type(text.substr(1));
}

TEST(KeysAfterOverlayJourney, KeysTypedAsThePaletteClosesAllReachTheProgram) {
  const std::vector<CloseThenType> closings = {
      {"by its chord", chord_then_type},
      {"by its chord with Shift held into the next letter", chord_held_into_capital},
      {"by Escape", escape_then_type},
      {"by Escape on the portable renderer", escape_then_type, "0"},
  };
  for (const CloseThenType& closing : closings) {
    SCOPED_TRACE(closing.name);
    velbrin::testing_support::TempFolder scratch;
    const auto record = scratch.path() / "received";
    Journey journey(JourneyOptions{.shell = velbrin::journeys::recording_shell(scratch.path(), record),
                                   .environment = {{"VELBRIN_NATIVE_TERMINAL", closing.native_switch}}});
    ASSERT_TRUE(journey.shown());
    ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));

    std::string expected;
    // Several rounds: one lost key shows in any of them.
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(round);
      const Shot desk = journey.settled_shot();
      journey.chord({XK_Control_L, XK_Shift_L, XK_p});
      ASSERT_TRUE(eventually([&] { return count_changed(desk, journey.shot(), kPaletteField) > 2000; },
                             kHangDeadline))
          << "the palette did not open\n"
          << journey.log();
      journey.settled_shot();

      const std::string text = "It" + std::to_string(round) + "Ok ";
      closing.act(journey, text);
      expected += text;
      ASSERT_TRUE(eventually([&] { return file_bytes(record) == expected; }, kHangDeadline))
          << "the program received \"" << escaped(file_bytes(record)) << "\", not \"" << expected << "\"\n"
          << journey.log();
    }
  }
}

}  // namespace
