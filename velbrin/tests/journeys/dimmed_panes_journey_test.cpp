// A dialog's backdrop dims the whole window, the panes beneath it too: what a pane shows stays
// there, darker, around the dialog's card, on the native surface and on the portable renderer
// alike, over one pane and over a split, the scroll bar's thumb as well. A press on the backdrop
// over a pane dismisses the dialog, and the panes then show as before.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/journey_names.h"

namespace {

// The ground of the filler's marked lines: red, as the pane draws it.
constexpr Rgb kRed{205, 49, 49};

bool near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

int brightness(const Rgb& c) { return c.r + c.g + c.b; }

// Fills its pane with lines of numbers across the whole width, every other line on a red ground,
// then notes that it is done and waits, so that closing its pane asks first.
std::filesystem::path filler(const std::filesystem::path& folder) {
  return write_program(folder / "fill",
                       "#!/bin/sh\ncols=$(stty size | cut -d' ' -f2)\n"
                       "line=$(seq -s ' ' 1000 | cut -c1-$cols)\nclear\n"
                       "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do\n"
                       "  printf '\\033[41m%s\\033[0m\\n%s\\n' \"$line\" \"$line\"\ndone\n"
                       ": > '" +
                           (folder / "filled").string() + "'\nexec sleep 300\n");
}

// What `during` shows of `before` in `area`: of the red ground, how much is still red but darker,
// and how much is red as it was; of the text on the pane's own ground, how much is still set off
// from that ground, darker than it was.
struct Dimmed {
  int red_before = 0;
  int red_dimmed = 0;
  int red_as_before = 0;
  int text_before = 0;
  int text_dimmed = 0;
  friend std::ostream& operator<<(std::ostream& out, const Dimmed& d) {
    return out << d.red_dimmed << " of " << d.red_before << " red pixels dimmed, " << d.red_as_before
               << " red as before; " << d.text_dimmed << " of " << d.text_before << " text pixels dimmed";
  }
};

Dimmed dimmed_in(const Shot& before, const Shot& during, const Rect& area) {
  Dimmed seen;
  // The pane's own ground, dimmed: the darkest pixels now of those that were not red.
  std::vector<int> grounds;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (!near(pixel(before, x, y), kRed, 40)) grounds.push_back(brightness(pixel(during, x, y)));
    }
  }
  if (grounds.empty()) return seen;
  std::nth_element(grounds.begin(), grounds.begin() + grounds.size() / 10, grounds.end());
  const int ground = grounds[grounds.size() / 10];
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Rgb was = pixel(before, x, y);
      const Rgb now = pixel(during, x, y);
      if (near(was, kRed, 12)) {
        ++seen.red_before;
        if (near(now, kRed, 12)) ++seen.red_as_before;
        if (now.r >= now.g + 20 && now.r >= now.b + 20 && now.r * 10 <= was.r * 7) ++seen.red_dimmed;
      } else if (std::min({was.r, was.g, was.b}) >= 150) {
        ++seen.text_before;
        if (brightness(now) >= ground + 45 && brightness(now) * 10 <= brightness(was) * 7) ++seen.text_dimmed;
      }
    }
  }
  return seen;
}

::testing::AssertionResult shows_dimmed(const Shot& before, const Shot& during, const Rect& area) {
  const Dimmed seen = dimmed_in(before, during, area);
  if (seen.red_before > 2000 && seen.text_before > 200 && seen.red_as_before == 0 &&
      seen.red_dimmed * 10 >= seen.red_before * 9 && seen.text_dimmed * 10 >= seen.text_before * 8)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "in " << area << ": " << seen;
}

// The scroll bar of the rightmost pane, whose thumb the fill's history gives a length.
constexpr Rect kScrollBar{1216, 74, 12, 460};

// Brightness of the pixels of `area` in `shot` at the places `at_place` picks out of `before`.
std::vector<int> brightness_where(const Shot& before, const Shot& shot, const Rect& area,
                                  const std::function<bool(int)>& at_place) {
  std::vector<int> found;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (at_place(brightness(pixel(before, x, y)))) found.push_back(brightness(pixel(shot, x, y)));
    }
  }
  return found;
}

int median(std::vector<int> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The scroll bar's thumb shows in `during` where it shows in `shown`, set off from the bar's
// ground less than there and still plainly.
::testing::AssertionResult thumb_dimmed(const Shot& shown, const Shot& during) {
  const std::vector<int> grounds_shown = brightness_where(shown, shown, kScrollBar, [](int) { return true; });
  const int ground = *std::min_element(grounds_shown.begin(), grounds_shown.end());
  const auto on_thumb = [&](int was) { return was >= ground + 60; };
  const std::vector<int> thumb_shown = brightness_where(shown, shown, kScrollBar, on_thumb);
  if (thumb_shown.size() < 1000)
    return ::testing::AssertionFailure() << "the thumb shows with " << thumb_shown.size() << " pixels";
  const int thumb = median(thumb_shown);
  const int ground_now =
      median(brightness_where(shown, during, kScrollBar, [&](int was) { return was < ground + 10; }));
  const std::vector<int> thumb_now = brightness_where(shown, during, kScrollBar, on_thumb);
  const auto dimmed = std::count_if(thumb_now.begin(), thumb_now.end(), [&](int now) {
    return now >= ground_now + 15 && (now - ground_now) * 10 <= (thumb - ground) * 6;
  });
  if (dimmed * 10 >= static_cast<long>(thumb_now.size()) * 9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << dimmed << " of " << thumb_now.size() << " thumb pixels dimmed (thumb " << thumb << ", ground now "
         << ground_now << ")";
}

struct Dialog {
  const char* name;
  std::vector<KeySym> chord;
  // Where it shows once open; read for `says` when not empty, else watched for a change.
  Rect card;
  const char* says;
  bool split;
  // Places of the panes outside its card, where they show beneath its backdrop.
  std::vector<Rect> around;
  friend void PrintTo(const Dialog& dialog, std::ostream* out) { *out << dialog.name; }
};

const std::vector<KeySym> kClosePane{XK_Control_L, XK_Shift_L, XK_w};
constexpr Rect kQuestion{295, 200, 640, 200};

const Dialog kDialogs[] = {
    {"close question", kClosePane, kQuestion, "still running", false, {{360, 80, 850, 100}}},
    {"close question over a split",
     kClosePane,
     kQuestion,
     "still running",
     true,
     {{360, 80, 370, 100}, {850, 80, 360, 100}}},
    {"command palette",
     {XK_Control_L, XK_Shift_L, XK_p},
     {245, 99, 740, 20},
     "",
     false,
     {{1015, 80, 190, 380}}},
    {"settings",
     {XK_Control_L, XK_comma},
     velbrin::journeys::kSettingsSearchField,
     "",
     false,
     {{1190, 80, 20, 420}}},
};

// Fills the pane that has the keys and waits until it shows the fill.
void fill(Journey& journey) {
  const std::filesystem::path program = filler(journey.home());
  std::filesystem::remove(journey.home() / "filled");
  journey.type(program.string() + "\n");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(journey.home() / "filled"); }, kHangDeadline))
      << journey.log();
  ASSERT_TRUE(eventually(
      [&] {
        return count_near(journey.shot(), {350, 70, 880, 400}, 205, 49, 49, 12) > 20000;
      },
      kHangDeadline))
      << "the fill does not show";
}

class DimmedPanes : public ::testing::TestWithParam<std::tuple<RenderPath, Dialog>> {};

TEST_P(DimmedPanes, APaneShowsItsScreenDimmedBeneathADialogsBackdrop) {
  const auto& [path, dialog] = GetParam();
  Journey journey(marked_prompt_options(path));
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(open_marked_tab(journey));
  fill(journey);
  if (dialog.split) {
    // The new pane beside it gets a filler of its own.
    journey.chord({XK_Control_L, XK_backslash});
    ASSERT_TRUE(eventually([&] { return bounds_of(journey.shot(), kPromptMark).has_value(); }, kHangDeadline))
        << "the split shows no prompt";
    fill(journey);
  }
  const Shot before = journey.settled_shot();
  journey.shot(std::string("dimmed-before-") + short_name(path) + "-" + dialog.name);

  journey.chord(dialog.chord);
  if (*dialog.says != '\0') {
    ASSERT_TRUE(
        eventually([&] { return says(read_text(journey.shot(), dialog.card), dialog.says); }, kHangDeadline))
        << read_text(journey.shot(), dialog.card);
  } else {
    ASSERT_TRUE(
        eventually([&] { return count_changed(before, journey.shot(), dialog.card) > 100; }, kHangDeadline))
        << "the dialog did not open";
  }
  const Shot during = journey.settled_shot();
  journey.shot(std::string("dimmed-") + short_name(path) + "-" + dialog.name);
  for (const Rect& area : dialog.around) EXPECT_TRUE(shows_dimmed(before, during, area));

  // A press on the backdrop over a pane is the backdrop's: it dismisses the dialog.
  const Rect& over_pane = dialog.around.front();
  journey.click(over_pane.x + over_pane.width / 2, over_pane.y + over_pane.height / 2);
  EXPECT_TRUE(eventually(
      [&] {
        const Shot now = journey.shot();
        return std::all_of(dialog.around.begin(), dialog.around.end(),
                           [&](const Rect& area) { return count_changed(before, now, area) == 0; });
      },
      kHangDeadline))
      << "the panes do not show as before once the dialog is gone";
  // The thumb of a pane whose output came at once may first show after the dialog: it is read
  // from the picture then.
  const Shot after = journey.settled_shot();
  journey.shot(std::string("dimmed-after-") + short_name(path) + "-" + dialog.name);
  EXPECT_TRUE(thumb_dimmed(after, during));
}

INSTANTIATE_TEST_SUITE_P(DimmedPanesJourney, DimmedPanes,
                         ::testing::Combine(::testing::ValuesIn(kRenderPaths), ::testing::ValuesIn(kDialogs)),
                         [](const ::testing::TestParamInfo<DimmedPanes::ParamType>& info) {
                           std::string name = std::string(short_name(std::get<0>(info.param))) + "_" +
                                              std::get<1>(info.param).name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
