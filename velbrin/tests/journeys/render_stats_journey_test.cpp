// A user who set VELBRIN_RENDER_STATS watches a busy pane: once a second the program writes how
// many frames the window presented, on standard error.

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <regex>
#include <string>
#include <thread>

#include "support/journey_names.h"

namespace {

// A shell that prints a new line twenty times a second, so the pane changes all the time, and
// appends a mark to `ticks` for each.
std::string ticking_shell(const std::filesystem::path& folder, const std::filesystem::path& ticks) {
  return write_program(folder / "ticking-shell", "#!/bin/sh\nwhile :; do date +%s.%N; printf x >> '" +
                                                     ticks.string() + "'; sleep 0.05; done\n")
      .string();
}

const std::regex kPresentsLine(
    R"(VELBRIN_RENDER_STATS presents success=([0-9]+\.[0-9])/s timeout=([0-9]+) outdated=([0-9]+) )"
    R"(lost=([0-9]+) other=([0-9]+) gaps_ms_lt12=([0-9]+) lt20=([0-9]+) lt40=([0-9]+) ge40=([0-9]+)\n)");

TEST(RenderStatsJourney, ABusyPaneWritesThePresentsLineOnceASecond) {
  velbrin::testing_support::TempFolder scratch;
  const auto ticks = scratch.path() / "ticks";
  // Drawn by the native surface, the pane's output costs the window no frame at all: the busy
  // pane is drawn by the portable renderer, which presents the window's frames.
  Journey journey(
      JourneyOptions{.shell = ticking_shell(scratch.path(), ticks),
                     .environment = {{"VELBRIN_RENDER_STATS", "1"}, {"VELBRIN_NATIVE_TERMINAL", "0"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(ticks); }));

  // Two lines: the second one covers a whole period of a pane drawing all the time. The matches
  // point into the log text, so it is kept while they are read.
  std::string log;
  std::vector<std::smatch> lines;
  ASSERT_TRUE(eventually(
      [&] {
        log = journey.log();
        lines.assign(std::sregex_iterator(log.begin(), log.end(), kPresentsLine), std::sregex_iterator());
        return lines.size() >= 2;
      },
      kHangDeadline))
      << journey.log();
  const std::smatch& second = lines[1];
  EXPECT_GT(std::stod(second[1]), 0.0) << second.str();
  // Qt reports no failed acquisitions: every attempt it tells of was presented.
  for (int field = 2; field <= 5; ++field) EXPECT_EQ(second[field], "0") << second.str();
  std::uint64_t gaps = 0;
  for (int field = 6; field <= 9; ++field) gaps += std::stoull(second[field]);
  EXPECT_GT(gaps, 0u) << "every present after the first has a gap: " << second.str();
}

// Every present after the first of the run falls into one gap class: the line's gap counts sum
// to the presents since the line before, exactly.
std::uint64_t presents_of(const std::smatch& line) {
  std::uint64_t presents = 0;
  for (int field = 6; field <= 9; ++field) presents += std::stoull(line[field]);
  return presents;
}

std::vector<std::smatch> presents_lines(const std::string& log) {
  return {std::sregex_iterator(log.begin(), log.end(), kPresentsLine), std::sregex_iterator()};
}

// A user types into `cat` under a steady cursor: the echo of each key is the window's only
// frame; the key's press and release draw nothing of their own.
TEST(RenderStatsJourney, EachEchoedKeyCostsTheWindowOnePresent) {
  velbrin::testing_support::TempFolder scratch;
  const auto record = scratch.path() / "typed";
  // tee echoes each read as cat does, and records what arrived.
  const std::string shell =
      write_program(scratch.path() / "echoing-shell",
                    "#!/bin/sh\nprintf '\\033[2 q'\nstty raw -echo\nexec tee '" + record.string() + "'\n")
          .string();
  Journey journey(JourneyOptions{
      .shell = shell, .environment = {{"VELBRIN_RENDER_STATS", "1"}, {"VELBRIN_NATIVE_TERMINAL", "0"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(record); }));

  std::size_t typed = 0;
  const auto type_and_await = [&](KeySym key) {
    journey.tap(key);
    ++typed;
    return eventually([&] { return file_bytes(record).size() == typed; });
  };
  const auto lines_now = [&] { return presents_lines(journey.log()).size(); };
  // A key typed after a quiet second writes a line with its echo's present (the first present
  // of all starts the period instead): the line that closes the count before it.
  const auto key_writing_a_line = [&](KeySym key) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const std::size_t before = lines_now();
    return type_and_await(key) && eventually([&] { return lines_now() > before; }, std::chrono::seconds(2));
  };
  // The window's first frames are left out: the count starts after such a line.
  bool started = false;
  for (int attempt = 0; attempt < 4 && !started; ++attempt) started = key_writing_a_line(XK_a);
  ASSERT_TRUE(started) << "typed: " << escaped(file_bytes(record)) << "\n" << journey.log();
  const std::size_t counted_from = lines_now();

  constexpr int kKeys = 12;
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_TRUE(type_and_await(XK_b + i)) << escaped(file_bytes(record));
    // The next key comes a moment after this one's echo, as a typist's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  ASSERT_TRUE(key_writing_a_line(XK_z)) << journey.log();
  const std::string log = journey.log();
  const std::vector<std::smatch> lines = presents_lines(log);
  std::uint64_t presents = 0;
  for (std::size_t i = counted_from; i < lines.size(); ++i) presents += presents_of(lines[i]);
  EXPECT_EQ(presents, static_cast<std::uint64_t>(kKeys + 1)) << log;
}

TEST(RenderStatsJourney, WithoutTheVariableNoPresentsLineIsWritten) {
  velbrin::testing_support::TempFolder scratch;
  const auto ticks = scratch.path() / "ticks";
  Journey journey(
      JourneyOptions{.shell = ticking_shell(scratch.path(), ticks),
                     .environment = {{"VELBRIN_RENDER_STATS", ""}, {"VELBRIN_NATIVE_TERMINAL", "0"}}});
  ASSERT_TRUE(journey.shown());
  ASSERT_TRUE(journey.open_tab([&] { return std::filesystem::exists(ticks); }));
  // Forty lines printed take two seconds at least: two periods that would have had their line.
  ASSERT_TRUE(eventually([&] { return file_bytes(ticks).size() >= 40; }, kHangDeadline));
  EXPECT_EQ(journey.log().find("VELBRIN_RENDER_STATS"), std::string::npos) << journey.log();
}

}  // namespace
