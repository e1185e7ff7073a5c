// The pointer over a terminal pane: over a link it is the pointing hand, over other text the
// window's usual pointer, on the native surface and on the portable renderer alike.

#include <X11/extensions/Xfixes.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/journey_names.h"

namespace {

constexpr Rgb kLinkBackground{0, 0, 160};
constexpr Rgb kPlainBackground{160, 0, 0};

// The pointer's picture as the X server shows it.
struct CursorPicture {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;
  friend bool operator==(const CursorPicture&, const CursorPicture&) = default;
};

CursorPicture cursor_picture(Display* display) {
  CursorPicture picture;
  if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
    picture = {image->width, image->height,
               std::vector<unsigned long>(image->pixels, image->pixels + image->width * image->height)};
    XFree(image);
  }
  return picture;
}

struct PointerPath {
  const char* name;
  std::map<std::string, std::string> environment;
};

TEST(LinkPointerJourney, ThePointerIsAHandOverALinkAndTheUsualOneElsewhere) {
  const PointerPath paths[] = {{"native surface", {}},
                               {"portable renderer", {{"VELBRIN_NATIVE_TERMINAL", "0"}}}};
  for (const PointerPath& path : paths) {
    SCOPED_TRACE(path.name);
    velbrin::testing_support::TempFolder scratch;
    // A web address and plain words on backgrounds of their own, so the test finds them.
    const auto shell = write_program(scratch.path() / "links.sh",
                                     "#!/bin/sh\n"
                                     "printf '\\033[48;2;0;0;160mhttps://example.com/docs\\033[0m   "
                                     "\\033[48;2;160;0;0mplain words here\\033[0m\\r\\n'\n"
                                     "exec cat > /dev/null\n");
    Journey journey(JourneyOptions{.shell = shell.string(), .environment = path.environment});
    ASSERT_TRUE(journey.shown());
    std::optional<Rect> link, plain;
    ASSERT_TRUE(journey.open_tab([&] {
      const auto shot = journey.shot();
      link = bounds_of(shot, kLinkBackground);
      plain = bounds_of(shot, kPlainBackground);
      return link && plain && link->width > 100 && plain->width > 100;
    })) << journey.log();

    journey.move_pointer(plain->x + plain->width / 2, plain->y + plain->height / 2);
    // The server has the motion; the window answers it before it is idle again.
    ASSERT_TRUE(journey.idle()) << journey.log();
    const CursorPicture usual = cursor_picture(journey.display());
    ASSERT_GT(usual.width, 0) << "the server shows no pointer";

    journey.move_pointer(link->x + link->width / 2, link->y + link->height / 2);
    CursorPicture over_link;
    EXPECT_TRUE(
        eventually([&] { return (over_link = cursor_picture(journey.display())) != usual; }, kHangDeadline))
        << "the pointer did not change over the link";

    journey.move_pointer(plain->x + plain->width / 4, plain->y + plain->height / 2);
    EXPECT_TRUE(eventually([&] { return cursor_picture(journey.display()) == usual; }, kHangDeadline))
        << "the pointer stayed a hand off the link";
  }
}

}  // namespace
