// A user edits emoji in the find bar and the command palette: Backspace after a family takes the
// whole family, and Left from the end of a flag that follows an emoji stops before the flag, so a
// letter typed there lands between the two. What the field holds is read back as another program
// sees it, through the clipboard after Ctrl+A and Ctrl+C.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/clipboard_owner.h"
#include "support/field_opening.h"
#include "support/journey_names.h"

namespace {

using velbrin::journeys::ClipboardOwner;
using velbrin::journeys::open_field;

struct FieldEdit {
  const char* name;
  const char* pasted;        // put in the field with Ctrl+V
  std::vector<KeySym> keys;  // tapped one after another
  const char* held;          // what the field holds then
};

struct FieldCase {
  const char* name;
  std::vector<KeySym> opening;  // the chord that gives the field the keys
  Rect field;                   // where the first window shows it at the default size
  std::vector<FieldEdit> edits;
};

// The field's whole text as the clipboard gets it, once it replaces `before` there; none when
// it never does.
std::optional<std::string> copied_field(Journey& journey, const std::string& before) {
  journey.chord({XK_Control_L, XK_a});
  journey.chord({XK_Control_L, XK_c});
  std::optional<std::string> copied;
  eventually([&] { return (copied = xclip_text(journey.display_name(), "clipboard")) && *copied != before; },
             kHangDeadline);
  return copied;
}

TEST(FieldClustersJourney, BackspaceAndLeftTakeWholeEmojiInTheFields) {
  const FieldCase cases[] = {
      {"the find bar",
       {XK_Control_L, XK_f},
       {842, 94, 210, 24},
       {{"backspace after a family", "q\U0001F468\u200D\U0001F469\u200D\U0001F467", {XK_BackSpace}, "q"},
        {"backspace after a toned thumb", "a\U0001F44D\U0001F3FD", {XK_BackSpace}, "a"}}},
      {"the command palette",
       {XK_Control_L, XK_Shift_L, XK_p},
       {245, 99, 740, 20},
       {{"left over a flag after an emoji",
         "\U0001F467\U0001F1E9\U0001F1EA",
         {XK_Left, XK_z},
         "\U0001F467z\U0001F1E9\U0001F1EA"},
        {"backspace after a flag", "x\U0001F1E9\U0001F1EA", {XK_BackSpace}, "x"}}},
  };
  for (const FieldCase& c : cases) {
    TempFolder scratch;
    const auto record = scratch.path() / "received";
    Journey journey(JourneyOptions{.shell = recording_shell(scratch.path(), record)});
    ASSERT_TRUE(open_field(journey, record, c.opening, c.field, c.name));
    for (const FieldEdit& edit : c.edits) {
      SCOPED_TRACE(std::string(c.name) + ", " + edit.name);
      ClipboardOwner owner(journey.display_name(), edit.pasted);
      ASSERT_TRUE(owner.owns());
      journey.chord({XK_Control_L, XK_v});
      for (const KeySym key : edit.keys) journey.tap(key);
      const std::optional<std::string> held = copied_field(journey, edit.pasted);
      EXPECT_EQ(held, std::string(edit.held)) << escaped(held.value_or("(nothing)")) << "\n" << journey.log();
      // Empties the field for the next edit.
      journey.chord({XK_Control_L, XK_a});
      journey.tap(XK_BackSpace);
    }
    EXPECT_EQ(file_bytes(record), "") << "keys meant for " << c.name << " reached the program";
  }
}

}  // namespace
