// What goes wrong out of sight is said in the window: an agent program missing for a project's
// row or for the launcher's folder picker, and a config.toml that is damaged or not a file at
// all, each give a notice in the status bar besides their log line; so does one nested deeper
// than the reader can take, and a providers.toml that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "support/journey_names.h"

namespace {

// The status bar along the window's bottom edge.
Rect status_area(const Shot& shot) { return Rect{0, shot.height - 24, shot.width, 24}; }

// The smallest rectangle holding every pixel that differs between two shots of one size.
std::optional<Rect> changed_box(const Shot& before, const Shot& after) {
  if (before.width != after.width || before.height != after.height) return std::nullopt;
  return bounding_box(after.width, after.height, [&](int x, int y) {
    return !std::equal(before.at(x, y), before.at(x, y) + 3, after.at(x, y));
  });
}

// A notice is many changed pixels of text; an unchanged bar has none.
constexpr int kNoticePixels = 100;

JourneyOptions without_agents(std::string_view project_name) {
  // The shell's own folders only: no agent program is on PATH.
  return JourneyOptions{.config_files = {{"projects.toml", one_project_toml("p1", project_name, "/tmp")}},
                        .environment = {{"PATH", "/usr/bin:/bin"}}};
}

// Opens a tab, so an agent's pane has a place and only a missing program stops it; the window
// once the shell's prompt is drawn and the bar counts the new tab.
std::optional<Shot> with_a_tab(Journey& journey) {
  const Shot without = journey.settled_shot(status_area);
  if (!journey.open_tab([&] { return journey.children_named("sh") == 1; })) return std::nullopt;
  const bool prompt = eventually(
      [&] {
        const Shot now = journey.shot();
        return now.width > 0 && count_changed(without, now, Rect{300, 80, now.width - 300, 40}) > 50;
      },
      kHangDeadline);
  if (!prompt) return std::nullopt;
  return journey.settled_shot(status_area);
}

// After the start, the bar shows a notice that says why the agent did not start, and so does the
// log; after the notice's few seconds the bar is as in `before` again, so it was the notice.
void expect_missing_agent_notice(Journey& journey, const Shot& before, const std::string& program,
                                 const std::string& shot_name) {
  const auto bar_changed = [&] {
    const Shot now = journey.shot();
    return count_changed(before, now, status_area(now));
  };
  EXPECT_TRUE(eventually([&] { return bar_changed() > kNoticePixels; }, kHangDeadline)) << journey.log();
  const Shot notice = journey.shot(shot_name);
  const std::string said = read_text(notice, status_area(notice));
  // OCR misreads the short words of the reason now and then; its end names the missing program.
  EXPECT_TRUE(says(said, "found on PATH: " + program)) << said;
  EXPECT_TRUE(eventually(
      [&] {
        return journey.log().find("agent start failed: PTY spawn failed: program not found on PATH: " +
                                  program) != std::string::npos;
      },
      kHangDeadline))
      << journey.log();
  EXPECT_TRUE(eventually([&] { return bar_changed() == 0; }, kHangDeadline)) << journey.log();
}

TEST(NoticesJourney, ClickingAProjectWhoseAgentIsMissingSaysSoInTheStatusBar) {
  // Where the project's row is: the pixels that differ between two windows whose one project
  // has a different name.
  Shot other_name;
  {
    Journey journey(without_agents("aaaaaaaa"));
    ASSERT_TRUE(journey.shown());
    other_name = journey.settled_shot(status_area);
  }
  Journey journey(without_agents("wwwwwwww"));
  ASSERT_TRUE(journey.shown());
  const std::optional<Rect> row = changed_box(other_name, journey.settled_shot(status_area));
  ASSERT_TRUE(row) << "the project's row was not found:\n" << journey.log();
  ASSERT_LT(row->height, 40) << "more than the name's line differs";

  const std::optional<Shot> before = with_a_tab(journey);
  ASSERT_TRUE(before) << journey.log();
  journey.click(row->x + row->width / 2, row->y + row->height / 2);
  expect_missing_agent_notice(journey, *before, "claude", "notices_missing_agent");
}

// The local folder picker: the right of its title, where the window has its title bar, and its
// Start button at the right end of its footer.
constexpr Rect kPickerTitle{700, 4, 240, 26};
constexpr int kPickerStartX = 930, kPickerStartY = 577;

// The launcher's folder picker starts the agent the launcher last started, in the folder it opens
// on; a missing program is said in the status bar as for a project's row.
TEST(NoticesJourney, StartingAMissingAgentFromTheLaunchersFolderPickerSaysSoInTheStatusBar) {
  for (const std::string agent : {"claude", "codex"}) {
    SCOPED_TRACE(agent);
    Journey journey(JourneyOptions{.config_files = notes_last_started_with(agent),
                                   .environment = {{"PATH", "/usr/bin:/bin"}}});
    ASSERT_TRUE(journey.shown());
    const std::optional<Shot> before = with_a_tab(journey);
    ASSERT_TRUE(before) << journey.log();
    from_launcher(journey, kLocalFolderRowX, kLocalFolderRowY);
    ASSERT_GT(count_changed(*before, journey.settled_shot(), kPickerTitle), 0) << "no folder picker";
    journey.shot("notices_launcher_picker_" + agent);
    journey.click(kPickerStartX, kPickerStartY);
    // The picker's backdrop dims the bar too: the bar is looked at once the picker has gone.
    ASSERT_TRUE(
        eventually([&] { return count_changed(*before, journey.shot(), kPickerTitle) == 0; }, kHangDeadline))
        << "the picker stays\n"
        << journey.log();
    expect_missing_agent_notice(journey, *before, agent, "notices_launcher_missing_" + agent);
  }
}

// A private configuration home in which config.toml is what `make` leaves there.
struct ConfigHome {
  velbrin::testing_support::TempFolder folder;
  std::filesystem::path file = folder.path() / "velbrin" / "config.toml";

  JourneyOptions options() const { return {.environment = {{"XDG_CONFIG_HOME", folder.path().string()}}}; }
};

// The window as it first shows: shots are taken until `done` says the one it got is what the
// test waited for.
bool first_shots_until(Journey& journey, const std::function<bool(const Shot&)>& done) {
  return eventually(
      [&] {
        if (!journey.window()) return false;
        const Shot shot = journey.shot();
        return shot.width > 0 && done(shot);
      },
      kHangDeadline);
}

TEST(NoticesJourney, AConfigTomlThatCannotBeReadGivesOneNoticeThatThenGoes) {
  // The good file holds a default value, so its window is what every file that fails looks like.
  Shot good;
  {
    ConfigHome home;
    std::filesystem::create_directories(home.file.parent_path());
    std::ofstream(home.file) << "[ui]\nconfirm_on_close = false\n";
    Journey journey(home.options());
    ASSERT_TRUE(journey.shown());
    good = journey.settled_shot(status_area);
  }
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* logged;
  } cases[] = {
      {"a folder", [](const auto& file) { std::filesystem::create_directories(file); },
       "is not a regular file"},
      {"damaged TOML",
       [](const auto& file) {
         std::filesystem::create_directories(file.parent_path());
         std::ofstream(file) << "[ui\nconfirm_on_close = false\n";
       },
       "is not valid TOML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigHome home;
    c.make(home.file);
    Journey journey(home.options());
    EXPECT_TRUE(first_shots_until(journey, [&](const Shot& shot) {
      return count_changed(good, shot, status_area(shot)) > kNoticePixels;
    })) << journey.log();
    journey.shot(std::string("notices_config_") + (c.name[0] == 'a' ? "folder" : "damaged"));
    // The notice goes after its few seconds and leaves the bar as a good file has it.
    EXPECT_TRUE(first_shots_until(journey, [&](const Shot& shot) {
      return count_changed(good, shot, status_area(shot)) == 0;
    })) << journey.log();
    EXPECT_NE(journey.log().find(c.logged), std::string::npos) << journey.log();
  }
}

// What the bar draws, left to right, as runs of columns holding ink (anything off the bar's
// ground), each with the rows its ink spans.
struct InkRun {
  int left = 0, right = 0;  // columns, right exclusive
  int top = 0, bottom = 0;  // rows, bottom exclusive
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

std::vector<InkRun> ink_runs(const Shot& shot, const Rect& area) {
  // The bar's ground in its left padding, which no text reaches: the area's right end runs up to
  // the version, whose width follows the letters of the build's commit.
  const Rgb ground = pixel(shot, area.x + 2, area.y + area.height / 2);
  const auto inked = [&](int x, int y) {
    const Rgb p = pixel(shot, x, y);
    return std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 30;
  };
  std::vector<InkRun> runs;
  std::optional<InkRun> open;
  for (int x = area.x; x < area.x + area.width; ++x) {
    int top = area.y + area.height, bottom = area.y;
    for (int y = area.y; y < area.y + area.height; ++y) {
      if (!inked(x, y)) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
    if (bottom > top) {
      if (!open) open = InkRun{x, x, top, bottom};
      open->right = x + 1;
      open->top = std::min(open->top, top);
      open->bottom = std::max(open->bottom, bottom);
    } else if (open) {
      runs.push_back(*open);
      open.reset();
    }
  }
  if (open) runs.push_back(*open);
  return runs;
}

// A separator's dot: a speck of ink in the rows where `dot` has its ink (where no "…" or "." has
// any).
bool is_dot(const InkRun& run, const InkRun& dot) {
  return run.width() <= 3 && run.top >= dot.top && run.bottom <= dot.bottom;
}

TEST(NoticesJourney, ALongNoticeIsCutOnTheBarsOneLineAndLeavesTheVersionWhole) {
  // A window narrower than the config.toml notice and the bar's other items together.
  const auto narrow = [](JourneyOptions options) {
    options.screen = "800x600x24";
    return options;
  };
  Shot good;
  {
    ConfigHome home;
    std::filesystem::create_directories(home.file.parent_path());
    std::ofstream(home.file) << "[ui]\nconfirm_on_close = false\n";
    Journey journey(narrow(home.options()));
    ASSERT_TRUE(journey.shown());
    good = journey.settled_shot(status_area);
  }
  ASSERT_LE(good.width, 800);
  ConfigHome home;
  std::filesystem::create_directories(home.file.parent_path());
  std::ofstream(home.file) << "[ui\nconfirm_on_close = false\n";
  Journey journey(narrow(home.options()));
  Shot noticed;
  ASSERT_TRUE(first_shots_until(journey, [&](const Shot& shot) {
    noticed = shot;
    // The window painted as with the good file (its top half), with a notice in the bar.
    return shot.width == good.width && shot.height == good.height &&
           count_changed(good, shot, Rect{0, 0, shot.width, shot.height / 2}) == 0 &&
           count_changed(good, shot, status_area(shot)) > kNoticePixels;
  })) << journey.log();
  journey.shot("notices_long_cut");

  // Nothing of the notice reaches above the bar: it stays on the bar's one line.
  EXPECT_EQ(count_changed(good, noticed, Rect{0, 0, good.width, good.height - 24}), 0);
  // The version and the shortcuts button at the right end are untouched.
  const Rect right_end{good.width - 110, good.height - 24, 110, 24};
  EXPECT_EQ(count_changed(good, noticed, right_end), 0);

  // The counts cut to make room for the notice take their separators with them: no dot leads
  // the bar or stands beside another with nothing of a count between them. The first speck of
  // the good bar is the dot after its tab count.
  const Rect bar_before_version{0, good.height - 24, good.width - 110, 24};
  const std::vector<InkRun> good_runs = ink_runs(good, bar_before_version);
  const auto first_dot = std::find_if(good_runs.begin(), good_runs.end(),
                                      [](const InkRun& r) { return r.width() <= 3 && r.height() <= 3; });
  ASSERT_NE(first_dot, good_runs.end()) << "no separator in the bar";
  bool after_dot = true;  // the bar's start parts nothing
  for (const InkRun& run : ink_runs(noticed, bar_before_version)) {
    const bool dot = is_dot(run, *first_dot);
    EXPECT_FALSE(dot && after_dot) << "a separator with no count before it at x " << run.left;
    after_dot = dot;
  }
}

TEST(NoticesJourney, ALongNoticeIsReadWholeAtTheDefaultWindowSize) {
  // A table defined twice: the reader's sentence names the line, the table and what went wrong.
  ConfigHome home;
  std::filesystem::create_directories(home.file.parent_path());
  std::ofstream(home.file) << "[ui]\nconfirm_on_close = false\n[ui.a_table_of_its_own]\nx = 1\n[ui]\n";
  Journey journey(home.options());
  std::string said;
  EXPECT_TRUE(first_shots_until(journey,
                                [&](const Shot& shot) {
                                  const std::string read = read_text(shot, status_area(shot));
                                  // What the bar said while the notice was up, for a failure.
                                  if (read.find("config.toml") != std::string::npos) said = read;
                                  // Words only: the reader takes a bracket for a brace, or "not" for "nct",
                                  // now and then.
                                  return says(said, "config.toml") &&
                                         says(said, "cannot redefine existing table") &&
                                         says(said, "default settings");
                                }))
      << "the status bar read: " << said << "\n"
      << journey.log();
  journey.shot("notices_long_whole");
}

// One dotted key of 40,000 parts (80 KB): far deeper than the TOML reader can take.
std::string key_of_40000_parts() {
  std::string key = "a";
  for (int part = 1; part < 40000; ++part) key += ".a";
  return key + " = 1\n";
}

TEST(NoticesJourney, AConfigTomlNestedTooDeepToReadGivesItsNoticeAndTheWindowGoesOnWithDefaults) {
  ConfigHome home;
  std::filesystem::create_directories(home.file.parent_path());
  std::ofstream(home.file) << key_of_40000_parts();
  Journey journey(home.options());
  // The notice goes after a few seconds: each shot whose bar holds text where a bar without a
  // notice is blank is read, until one reads as the notice.
  std::string said;
  EXPECT_TRUE(first_shots_until(journey,
                                [&](const Shot& shot) {
                                  const Rect bar = status_area(shot);
                                  const Rgb ground = pixel(shot, bar.width - 200, bar.y + bar.height / 2);
                                  const Rect past_the_counts{400, bar.y + 4, 300, bar.height - 8};
                                  if (count_near(shot, past_the_counts, ground.r, ground.g, ground.b) >=
                                      past_the_counts.width * past_the_counts.height - kNoticePixels)
                                    return false;
                                  said = read_text(shot, bar);
                                  // Words only, as the reader takes a bracket for a brace now and then; the
                                  // log has the whole line.
                                  return says(said, "not valid TOML: line 1: nested deeper than 64 levels") &&
                                         says(said, "default settings");
                                }))
      << "the status bar read: " << said << "\n"
      << journey.log();
  journey.shot("notices_config_nested");
  EXPECT_TRUE(journey.running()) << journey.log();
  EXPECT_NE(journey.log().find("settings file " + home.file.string() +
                               " is not valid TOML: line 1: nested deeper than 64 levels"),
            std::string::npos)
      << journey.log();
}

// The project and provider catalogs are skipped with their log lines, which say what is wrong
// and where, and the window starts with them empty.
TEST(NoticesJourney, AProjectsOrProvidersTomlNestedTooDeepToReadIsSkippedAndTheWindowStarts) {
  const struct {
    const char* file;
    std::vector<std::string> logged;
  } cases[] = {
      {"projects.toml",
       {"failed to parse", "line 1: nested deeper than 64 levels",
        "projects.toml could not be loaded; project view will be empty"}},
      {"providers.toml",
       {"failed to parse", "providers.toml: toml parse failed: line 1: nested deeper than 64 levels",
        "providers.toml could not be loaded; provider settings will be empty"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Journey journey(JourneyOptions{.config_files = {{c.file, key_of_40000_parts()}}});
    ASSERT_TRUE(journey.shown()) << journey.log();
    EXPECT_TRUE(journey.running()) << journey.log();
    const std::string log = journey.log();
    for (const std::string& line : c.logged)
      EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

// A providers.toml that cannot be read is said in the bar as a config.toml is: the file's name,
// what is wrong and on which line.
TEST(NoticesJourney, AProvidersTomlThatCannotBeReadIsNamedInTheStatusBarWithItsLine) {
  const struct {
    const char* name;
    std::string text;
    std::string where;
  } cases[] = {
      {"bad syntax", "[[provider]]\nid = \"a\"\nname = = \"A\"\n", "at line 3"},
      {"nested too deep", key_of_40000_parts(), "line 1: nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journey journey(JourneyOptions{.config_files = {{"providers.toml", c.text}}});
    std::string said;
    EXPECT_TRUE(first_shots_until(journey,
                                  [&](const Shot& shot) {
                                    const std::string read = read_text(shot, status_area(shot));
                                    if (read.find("providers") != std::string::npos) said = read;
                                    return says(said, "providers.toml not loaded") && says(said, c.where) &&
                                           says(said, "provider settings are empty");
                                  }))
        << "the status bar read: " << said << "\n"
        << journey.log();
    journey.shot(std::string("notices_providers_") + (c.name[0] == 'b' ? "syntax" : "nested"));
    EXPECT_TRUE(journey.running()) << journey.log();
  }
}

}  // namespace
