// A user pastes with the terminal's chord, Ctrl+Shift+V, while a text field has the keys: the find
// bar's field and the command palette's take the clipboard's text as Ctrl+V gives it, and the
// pane's program receives none of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/clipboard_owner.h"
#include "support/field_opening.h"
#include "support/journey_names.h"
#include "support/screen_text.h"

namespace {

using velbrin::journeys::ClipboardOwner;
using velbrin::journeys::comes_to_say;
using velbrin::journeys::open_field;

struct FieldCase {
  const char* name;
  const char* shot;
  std::vector<KeySym> opening;  // the chord that gives the field the keys
  Rect field;                   // where the first window shows it at the default size
};

TEST(FieldPasteJourney, ThePaneChordPastesIntoTheFieldThatHasTheKeys) {
  const FieldCase cases[] = {
      {"the find bar", "field-paste-find-bar", {XK_Control_L, XK_f}, {842, 94, 210, 24}},
      {"the command palette", "field-paste-palette", {XK_Control_L, XK_Shift_L, XK_p}, {245, 99, 740, 20}},
  };
  for (const FieldCase& c : cases) {
    TempFolder scratch;
    const auto record = scratch.path() / "received";
    Journey journey(JourneyOptions{.shell = recording_shell(scratch.path(), record)});
    ASSERT_TRUE(open_field(journey, record, c.opening, c.field, c.name));
    ClipboardOwner owner(journey.display_name(), "zebra");
    ASSERT_TRUE(owner.owns());
    journey.chord({XK_Control_L, XK_Shift_L, XK_v});
    std::string read;
    EXPECT_TRUE(comes_to_say(journey, c.field, {"zebra"}, read))
        << "the field of " << c.name << " reads \"" << read << "\"\n"
        << journey.log();
    journey.shot(c.shot);
    EXPECT_EQ(file_bytes(record), "") << "the paste into " << c.name << " reached the program";
  }
}

}  // namespace
