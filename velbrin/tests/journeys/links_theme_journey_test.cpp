// What a terminal user sees of links and of the theme choice: the dotted underline marks file
// paths and web addresses, never abbreviations, sizes or durations; the Settings theme list is
// readable in every built-in theme.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/journey_names.h"
#include "theme/builtin_themes.h"

namespace {

using velbrin::theme::ThemeColor;

bool near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// --- Link underlines -------------------------------------------------------------------------

// The printed lines sit on this background, in this foreground: no glyph pixel is ever grey, so
// grey pixels on it can only be the underline.
constexpr Rgb kLineBackground{0, 0, 96};
constexpr Rgb kLineText{255, 64, 0};

// One printed line as it shows: the rows and columns of its background.
struct Band {
  int top = 0, bottom = 0, left = 0, right = 0;  // bottom and right exclusive
};

std::vector<Band> printed_lines(const Shot& shot) {
  std::vector<Band> bands;
  std::optional<Band> open;
  for (int y = 0; y < shot.height; ++y) {
    int left = shot.width, right = -1;
    for (int x = 0; x < shot.width; ++x) {
      if (!near(pixel(shot, x, y), kLineBackground, 2)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    const bool on_line = right - left >= 8;
    if (on_line && !open) open = Band{y, y + 1, left, right + 1};
    if (on_line && open) {
      open->bottom = y + 1;
      open->left = std::min(open->left, left);
      open->right = std::max(open->right, right + 1);
    }
    if (!on_line && open) {
      bands.push_back(*open);
      open.reset();
    }
  }
  return bands;
}

// The columns of the band that hold underline pixels: the underline colour, a grey no glyph
// drawn in kLineText on kLineBackground can produce.
std::vector<int> underlined_columns(const Shot& shot, const Band& band, const Rgb& underline) {
  std::vector<int> columns;
  for (int x = band.left; x < band.right; ++x) {
    for (int y = band.top; y < band.bottom; ++y) {
      if (near(pixel(shot, x, y), underline, 12)) {
        columns.push_back(x);
        break;
      }
    }
  }
  return columns;
}

// printf's format for one printed line in kLineText on kLineBackground; a blank line after each
// keeps their backgrounds apart.
std::string printed_line_format() {
  std::ostringstream format;
  format << "'\\033[38;2;" << kLineText.r << ";" << kLineText.g << ";" << kLineText.b << ";48;2;"
         << kLineBackground.r << ";" << kLineBackground.g << ";" << kLineBackground.b << "m%s\\033[0m\\n\\n'";
  return format.str();
}

// A bash pane under the dark theme, for a script of printed lines written into `script`.
struct PrintedLinesPane {
  velbrin::testing_support::TempFolder scratch;
  std::filesystem::path script = scratch.path() / "show";
  std::filesystem::path started = scratch.path() / "started";
  Journey journey{JourneyOptions{.shell = "/bin/bash",
                                 .config_files = {{"config.toml", "theme = \"dark_plus\"\n"}},
                                 .environment = {{"PROMPT_COMMAND", "touch '" + started.string() + "'"}}}};
  Shot shot;
  std::vector<Band> bands;

  // Runs the script and waits until `count` printed lines show, kept in `shot` and `bands`.
  ::testing::AssertionResult shows(std::size_t count) {
    if (::testing::AssertionResult shown = journey.shown(); !shown) return shown;
    if (!journey.open_tab([&] { return std::filesystem::exists(started); }))
      return ::testing::AssertionFailure() << "no tab\n" << journey.log();
    journey.type("bash '" + script.string() + "'\n");
    const bool all = eventually(
        [&] {
          shot = journey.shot();
          bands = printed_lines(shot);
          return bands.size() == count;
        },
        kHangDeadline);
    if (!all)
      return ::testing::AssertionFailure() << bands.size() << " printed lines seen\n" << journey.log();
    return ::testing::AssertionSuccess();
  }
};

TEST(LinksJourney, TheDottedUnderlineMarksPathsAndUrlsButNotAbbreviationsSizesOrDurations) {
  const std::vector<std::string> lines = {"e.g.", "3.55G/39.3G", "0m2.344s", "./notes/plan.md",
                                          "https://example.com/docs"};
  const std::vector<bool> linked = {false, false, false, true, true};
  PrintedLinesPane pane;
  {
    std::ofstream out(pane.script);
    out << "printf " << printed_line_format();
    for (const std::string& line : lines) out << " '" << line << "'";
    out << "\n";
  }
  ASSERT_TRUE(pane.shows(lines.size()));
  pane.journey.shot("links-underlines");
  const Shot& shot = pane.shot;
  const std::vector<Band>& bands = pane.bands;

  const Rgb underline = rgb_of(
      velbrin::theme::builtin_theme(velbrin::theme::BuiltinTheme::dark_plus).color(ThemeSlot::text_muted));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<int> columns = underlined_columns(shot, bands[i], underline);
    const int width = bands[i].right - bands[i].left;
    if (linked[i]) {
      // Dotted, under the whole text: dashes from the first to the last character.
      ASSERT_FALSE(columns.empty()) << lines[i] << " has no underline";
      EXPECT_LE(columns.front() - bands[i].left, width / 10) << lines[i];
      EXPECT_LE(bands[i].right - 1 - columns.back(), width / 10) << lines[i];
      EXPECT_LT(static_cast<int>(columns.size()), width) << lines[i] << " is underlined solid, not dotted";
    } else {
      EXPECT_TRUE(columns.empty()) << lines[i] << " is underlined in " << columns.size() << " columns";
    }
  }
}

// A link's dash is as thick on every row of the pane: its top edge falls on a pixel's centre at
// some cell heights, and where it was decided by the row's place the same path printed down the
// pane showed a dash of two rows here and three there.
TEST(LinksJourney, ThePathsDashIsAsThickOnEveryRow) {
  constexpr int kLines = 8;
  PrintedLinesPane pane;
  std::ofstream(pane.script) << "for i in $(seq " << kLines << "); do printf " << printed_line_format()
                             << " ./notes/plan.md; done\n";
  ASSERT_TRUE(pane.shows(kLines));
  pane.journey.shot("links-dash-rows");
  const Shot& shot = pane.shot;
  const std::vector<Band>& bands = pane.bands;

  const Rgb underline = rgb_of(
      velbrin::theme::builtin_theme(velbrin::theme::BuiltinTheme::dark_plus).color(ThemeSlot::text_muted));
  // The rows of each line's first dash column that hold the underline.
  std::vector<int> thickness;
  for (const Band& band : bands) {
    const std::vector<int> columns = underlined_columns(shot, band, underline);
    ASSERT_FALSE(columns.empty()) << "a line without its dash at row " << band.top;
    int rows = 0;
    for (int y = band.top; y < band.bottom; ++y) rows += near(pixel(shot, columns.front(), y), underline, 12);
    thickness.push_back(rows);
  }
  for (std::size_t i = 1; i < thickness.size(); ++i)
    EXPECT_EQ(thickness[i], thickness[0]) << "the dash of the line at row " << bands[i].top;
}

// --- The theme list -----------------------------------------------------------------------------

// Places in the first window with the settings open and searched for "theme".
constexpr Rect kSearchField{68, 66, 250, 20};
constexpr int kThemeListX = 527, kThemeListY = 162;
constexpr Rect kSettingsRows{350, 120, 850, 400};

// WCAG 2 relative luminance of an sRGB pixel, and the contrast ratio of two pixels.
double luminance(const Rgb& p) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}

double contrast(const Rgb& a, const Rgb& b) {
  const double one = luminance(a), other = luminance(b);
  return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// One option of the open list: its lines, and how its text stands out from the row's background.
struct ListRow {
  int top = 0, bottom = 0;  // bottom exclusive
  Rgb background;
  double contrast = 1;
};

// The rows of an open list: runs of lines whose text part holds pixels that differ from the line's
// most common colour, its background. The check box column at the left and the frame stay out.
// The row's contrast is that of its most distinct pixel, a glyph's core, against the background.
std::vector<ListRow> list_rows(const Shot& list, int text_left) {
  std::vector<ListRow> rows;
  std::optional<ListRow> open;
  for (int y = 2; y < list.height - 2; ++y) {
    std::map<Rgb, int> counts;
    for (int x = text_left; x < list.width - 2; ++x) ++counts[pixel(list, x, y)];
    const Rgb background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                             return a.second < b.second;
                           })->first;
    double strongest = 1;
    for (int x = text_left; x < list.width - 2; ++x)
      strongest = std::max(strongest, contrast(pixel(list, x, y), background));
    const bool inked = strongest > 1.3;
    if (inked && !open) open = ListRow{y, y + 1, background, strongest};
    if (inked && open) {
      open->bottom = y + 1;
      open->contrast = std::max(open->contrast, strongest);
    }
    if (!inked && open) {
      rows.push_back(*open);
      open.reset();
    }
  }
  if (open) rows.push_back(*open);
  return rows;
}

class ThemeListJourney : public ::testing::TestWithParam<std::string_view> {};

TEST_P(ThemeListJourney, EveryOptionOfTheOpenListStandsOutFromItsRow) {
  const std::string theme(GetParam());
  Journey journey(JourneyOptions{.config_files = {{"config.toml", "theme = \"" + theme + "\"\n"}}});
  ASSERT_TRUE(journey.shown());
  const Shot before = journey.shot();
  journey.chord({XK_Control_L, XK_comma});
  ASSERT_TRUE(
      eventually([&] { return velbrin::journeys::count_changed(before, journey.shot(), kSearchField) > 100; },
                 kHangDeadline))
      << "the settings did not open\n"
      << journey.log();
  const Shot opened = journey.settled_shot();
  journey.click(kSearchField.x + kSearchField.width / 2, kSearchField.y + kSearchField.height / 2);
  journey.type("theme");
  ASSERT_TRUE(eventually(
      [&] { return velbrin::journeys::count_changed(opened, journey.shot(), kSettingsRows) > 500; },
      kHangDeadline))
      << "searching for \"theme\" did not bring the theme row up";
  journey.settled_shot();

  // A list that opens can close again on a release the toolkit reads late on a loaded machine,
  // so a list that does not show is clicked again.
  std::vector<velbrin::journeys::Popup> shown;
  for (int attempt = 0; attempt < 4 && shown.empty(); ++attempt) {
    journey.click(kThemeListX, kThemeListY);
    journey.settled_shot();
    shown = velbrin::journeys::popups(journey.display());
  }
  ASSERT_EQ(shown.size(), 1u) << "the theme list did not open";
  const Shot list = journey.shot_of(shown.front().window, "theme-list-" + theme);
  const std::vector<ListRow> rows = list_rows(list, list.width / 8);
  EXPECT_EQ(rows.size(), velbrin::theme::kBuiltinThemeIds.size()) << "one row per built-in theme";
  for (const ListRow& row : rows)
    EXPECT_GE(row.contrast, 4.5) << "the option at y " << row.top << " of the list";
  journey.tap(XK_Escape);
}

INSTANTIATE_TEST_SUITE_P(BuiltinThemes, ThemeListJourney,
                         ::testing::ValuesIn(velbrin::theme::kBuiltinThemeIds),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                           return std::string(info.param);
                         });

}  // namespace
