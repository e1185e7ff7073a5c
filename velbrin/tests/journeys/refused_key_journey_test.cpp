// A user types at a program that has stopped reading its input, while all the session may owe it
// is owed already: the key is refused, and the status bar says so at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/clipboard_owner.h"
#include "support/journey_names.h"

namespace {

// The status bar along the window's bottom edge.
Rect status_area(const Shot& shot) { return Rect{0, shot.height - 24, shot.width, 24}; }

// A notice is many changed pixels of text; an unchanged bar has none.
constexpr int kNoticePixels = 100;

// Pastes the program never takes: the first, longer than the session may owe, goes on to the pty
// and waits there; the second, as long as the session may owe, waits behind it and leaves no room.
constexpr std::size_t kPastes[] = {1536 * 1024, 1024 * 1024};

TEST(RefusedKeyJourney, AKeyTheProgramCannotTakeShowsItsNoticeAtOnce) {
  TempFolder scratch;
  const std::filesystem::path ready = scratch.path() / "ready";
  // Nothing is echoed or drawn: only the notice can change the window.
  const std::string shell =
      write_program(scratch.path() / "deaf-shell",
                    "#!/bin/sh\nstty raw -echo\ntouch '" + ready.string() + "'\nexec sleep 100000\n")
          .string();
  Journey journey(JourneyOptions{.shell = shell});
  ASSERT_TRUE(journey.shown() && journey.open_tab([&] { return std::filesystem::exists(ready); }))
      << journey.log();
  const Shot before = journey.settled_shot(status_area);
  for (const std::size_t bytes : kPastes) {
    velbrin::journeys::ClipboardOwner owner(journey.display_name(), std::string(bytes, 'x'));
    ASSERT_TRUE(owner.owns());
    journey.chord({XK_Control_L, XK_Shift_L, XK_v});
    // The program has read the clipboard before its owner goes.
    ASSERT_TRUE(journey.idle());
    ASSERT_EQ(count_changed(before, journey.settled_shot(status_area), status_area(before)), 0)
        << "a paste of " << bytes << " bytes was refused";
  }
  journey.type("k");
  EXPECT_TRUE(eventually(
      [&] {
        const Shot now = journey.shot();
        return count_changed(before, now, status_area(now)) > kNoticePixels;
      },
      kHangDeadline))
      << "no notice for the refused key\n"
      << journey.log();
  journey.shot("refused-key-notice");
}

}  // namespace
