/*
 * Checks the helpers that turn timestamps, prompts, labels and paths into display or comparison
 * values, and those that read files from either end. The text helpers get fixed inputs and exact
 * expected results. The file readers get small files written byte for byte into a temporary
 * folder, or an in-memory file that counts its reads, so the tests can also pin which window sizes
 * were fetched. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "project_view/display_text.h"
#include "project_view/file_windows.h"
#include "project_view/session_source.h"
#include "project_view/utc_timestamp.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

using testing_support::TempFolder;

// Appends instead of operator+, which trips g++ 12's array-bounds warning on temporaries.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string text;
  // The views may point at temporaries in the caller's expression, so their bytes are copied here,
  // before that expression ends.
  for (std::string_view part : parts) text.append(part);
  return text;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  // The stream is a temporary, so it is flushed and closed when this statement ends and a reader
  // opened next finds all the bytes. Opening it also truncates, which lets a test reuse one path.
  // Binary mode keeps line endings as given.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(ParseUtcTimestamp, ReadsUtcTextsOnly) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> ms;
  };
  // Fractions become milliseconds: .5 gives 500, .25 gives 250, and .123456 is cut to 123. The two
  // 2024 rows lie one day (86400000 ms) apart, which pins the leap day. Times before 1970, numeric
  // offsets and missing seconds give no value.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", 0},
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"2024-03-01T00:00:00Z", 1709164800000 + 86400000},
      {"2025-01-01T00:00:00.5Z", 1735689600500},
      {"2025-01-01T00:00:00.25Z", 1735689600250},
      {"2025-01-01T00:00:00.123456Z", 1735689600123},
      {"2025-01-01T00:00:00.1x3Z", 1735689600000},  // a fraction that is not digits counts zero
      {"+2025-01-01T00:00:00ZZ", 1735689600000},
      {"2025-01-01T00:00:60Z", 1735689660000},  // not range-checked
      {"1969-12-31T23:59:59Z", std::nullopt},
      {"2025-01-01", std::nullopt},
      {"2025-01-01T12:00:00+02:00", std::nullopt},
      {"2025-01-01T12:00Z", std::nullopt},
      {"2025--01T00:00:00Z", std::nullopt},
      {"99999999999999999999-01-01T00:00:00Z", std::nullopt},
      {"292278995-01-01T00:00:00Z", std::nullopt},  // past the signed 64-bit range
  };
  for (const Case& c : cases) EXPECT_EQ(parse_utc_timestamp(c.text), c.ms) << c.text;
}

TEST(LineTimestamp, TakesTheFirstTimestampMember) {
  EXPECT_EQ(line_timestamp(R"({"timestamp":"1970-01-01T00:00:01Z","x":1})"), 1000);
  EXPECT_EQ(line_timestamp(R"({"timestamp":"1970-01-01T00:00:02Z)"), 2000);  // cut line
  // Same member as in the first check, but the space after the colon is enough for it not to be
  // found.
  EXPECT_EQ(line_timestamp(R"({"timestamp": "1970-01-01T00:00:01Z"})"), std::nullopt);
}

TEST(PromptPreview, RemovesTagsAndShortens) {
  EXPECT_EQ(prompt_preview("  <b>Hello</b> world  "), "Hello world");
  // Only the stray bracket goes, so the spaces on both sides of it remain.
  EXPECT_EQ(prompt_preview("a > b"), "a  b");
  // A tag that never closes takes the rest of the text with it, and the space left at the end is
  // trimmed.
  EXPECT_EQ(prompt_preview("keep <unclosed rest"), "keep");
  EXPECT_EQ(prompt_preview(std::string(80, 'x')), std::string(80, 'x'));
  // 80 bytes fit unchanged. At 81, the text is cut to 77 so that the three dots bring it back to
  // 80.
  EXPECT_EQ(prompt_preview(std::string(81, 'x')), join({std::string(77, 'x'), "..."}));
  // A two-byte character that begins at byte 76 is kept whole.
  EXPECT_EQ(prompt_preview(join({std::string(76, 'x'), "\u00e9", std::string(10, 'y')})),
            join({std::string(76, 'x'), "\u00e9..."}));
}

TEST(ShortLabel, CountsCharacters) {
  EXPECT_EQ(short_label(std::string(28, 'a')), std::string(28, 'a'));
  // The outer spaces are trimmed before counting, leaving 29 characters, one over the limit of 28.
  EXPECT_EQ(short_label(join({" ", std::string(29, 'a'), " "})), join({std::string(28, 'a'), "\u2026"}));
  // Thirty two-byte characters make 60 bytes, yet 28 whole characters are kept, so a byte count
  // would fail here.
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\u00e9";
  std::string kept;
  for (int i = 0; i < 28; ++i) kept += "\u00e9";
  EXPECT_EQ(short_label(wide), join({kept, "\u2026"}));
}

TEST(PathKeys, CompareProjects) {
  EXPECT_EQ(path_key("C:\\Work\\Proj\\"), path_key("c:/work/proj"));
  // path_key lowers ASCII letters only, so the accented capital stays. path_compare_key below
  // lowers it too.
  EXPECT_EQ(path_key("/Home/\u00c9t\u00e9/"), "/home/\u00c9t\u00e9");
  EXPECT_EQ(path_compare_key("/Home/\u00c9t\u00e9\\"), "/home/\u00e9t\u00e9");
  EXPECT_EQ(path_last_component("C:\\src\\report.txt"), "report.txt");
  EXPECT_EQ(path_last_component("/a/b//"), "b");
  EXPECT_EQ(path_last_component("//"), "");
  EXPECT_EQ(first_nonempty_text(std::nullopt, std::string(), std::string("c")), "c");
}

TEST(TailWindows, ReadsTheEndAndTriesWiderWindows) {
  TempFolder folder;
  const auto path = folder.path() / "t.jsonl";
  std::string text(100 * 1024, 'a');
  text.replace(10, 6, "NEEDLE");
  // SPOON starts 20 KiB before the end of the text, outside the first window but inside the 64 KiB
  // one. NEEDLE, near the start, needs the third.
  text.replace(text.size() - 20 * 1024, 5, "SPOON");
  write_file(path, join({text, "\xff"}));
  std::vector<std::size_t> seen;
  auto find = [&](std::string_view needle) {
    // Cleared on each call, so the size checks below count the windows of the latest search only.
    seen.clear();
    return read_tail_windows(path, kStandardTailWindows,
                             [&](std::string_view window) -> std::optional<std::size_t> {
                               seen.push_back(window.size());
                               if (window.find(needle) == std::string_view::npos) return std::nullopt;
                               return window.size();
                             });
  };
  // The invalid final byte reads as U+FFFD (three bytes).
  EXPECT_EQ(find("SPOON"), 64 * 1024 + 2);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(find("NEEDLE"), text.size() + 3);
  EXPECT_EQ(find("absent"), std::nullopt);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(read_file_tail(folder.path() / "missing", 10), std::nullopt);
}

// A file held in memory whose tail reads are counted per window.
struct CountedFile {
  std::string bytes;
  bool readable = true;
  std::map<std::size_t, int> reads;
  TailWindows windows() {
    // The reader captures this object by address, so the CountedFile must outlive the TailWindows
    // and stay where it is.
    return TailWindows([this](std::size_t window) -> std::optional<FileTail> {
      // Counted before the readable check, so failed reads show up in the map too.
      ++reads[window];
      if (!readable) return std::nullopt;
      const std::size_t start = bytes.size() > window ? bytes.size() - window : 0;
      // The flag is true when the window covers the file from its first byte. For "tiny" that
      // holds at the first window, and no wider one is read.
      return FileTail{bytes.substr(start), start == 0};
    });
  }
};

std::optional<std::size_t> where(TailWindows& tail, std::string_view needle) {
  return tail.first(kStandardTailWindows, [&](std::string_view text) -> std::optional<std::size_t> {
    const std::size_t at = text.find(needle);
    if (at == std::string_view::npos) return std::nullopt;
    // Distance from the end of the text, which stays the same whichever window finds the needle.
    return text.size() - at;
  });
}

TEST(TailWindows, EachWindowIsReadOnceWhateverReadsIt) {
  CountedFile file{std::string(100 * 1024, 'a')};
  file.bytes.replace(file.bytes.size() - 20 * 1024, 3, "MID");
  file.bytes.replace(file.bytes.size() - 10, 4, "NEAR");
  TailWindows tail = file.windows();
  EXPECT_EQ(where(tail, "NEAR"), 10u);
  EXPECT_EQ(file.reads, (std::map<std::size_t, int>{{kTailWindowSmall, 1}}));
  EXPECT_EQ(where(tail, "MID"), 20u * 1024);
  EXPECT_EQ(where(tail, "NEAR"), 10u);
  EXPECT_EQ(where(tail, "absent"), std::nullopt);
  // The repeated miss must be answered from the windows already held, as the counts below stay at
  // one each.
  EXPECT_EQ(where(tail, "absent"), std::nullopt);
  EXPECT_EQ(file.reads, (std::map<std::size_t, int>{
                            {kTailWindowSmall, 1}, {kTailWindowMedium, 1}, {kTailWindowLarge, 1}}));
}

TEST(TailWindows, AFileReadWholeOrNotAtAllIsNotReadAgain) {
  CountedFile small{"tiny"};
  TailWindows tail = small.windows();
  EXPECT_EQ(where(tail, "absent"), std::nullopt);
  EXPECT_EQ(where(tail, "tiny"), 4u);
  EXPECT_EQ(small.reads, (std::map<std::size_t, int>{{kTailWindowSmall, 1}}));

  CountedFile gone{"", false};
  TailWindows missing = gone.windows();
  EXPECT_EQ(where(missing, "x"), std::nullopt);
  EXPECT_EQ(gone.reads, (std::map<std::size_t, int>{{kTailWindowSmall, 1}}));
}

TEST(HeadLines, StopsAtBadOrHugeLines) {
  TempFolder folder;
  const auto path = folder.path() / "h.jsonl";
  write_file(path, "one\r\ntwo\nxxx\xc3\nfour\n");
  HeadLines lines(path);
  EXPECT_EQ(lines.next(), "one");
  EXPECT_EQ(lines.next(), "two");
  EXPECT_EQ(lines.next(), std::nullopt);  // not UTF-8
  // The line "four" is valid, but reading does not resume after a bad line.
  EXPECT_EQ(lines.next(), std::nullopt);

  write_file(path, join({std::string(HeadLines::kLineCap + 1, 'y'), "\nafter\n"}));
  HeadLines huge(path);
  EXPECT_EQ(huge.next(), std::nullopt);

  write_file(path, join({std::string(20000, 'z'), "\nlast"}));
  HeadLines long_lines(path);
  EXPECT_EQ(long_lines.next(), std::string(20000, 'z'));
  // A last line without a newline is still returned.
  EXPECT_EQ(long_lines.next(), "last");
  EXPECT_EQ(long_lines.next(), std::nullopt);
}

TEST(FindAgentCli, LooksForRegularFilesOnPath) {
  TempFolder folder;
  std::filesystem::create_directories(folder.path() / "a" / "codex");
  std::filesystem::create_directories(folder.path() / "b");
  write_file(folder.path() / "b" / "codex", "#!/bin/sh\n");
  const std::string a = (folder.path() / "a").string();
  const std::string b = (folder.path() / "b").string();
  EXPECT_FALSE(find_agent_cli_in("codex", a));  // a folder of that name does not count
  // The first folder's match is a directory, so the search must go on to the next entry. The file
  // in b is written without execute permission and still counts.
  EXPECT_TRUE(find_agent_cli_in("codex", a + ":" + b));
  EXPECT_FALSE(find_agent_cli_in("claude", a + ":" + b));
}

TEST(SessionSourceError, DisplayTexts) {
  EXPECT_EQ(session_source_error_text(source_error::ToolNotAvailable{}), "tool not available");
  EXPECT_EQ(session_source_error_text(source_error::Parse{"bad row"}), "parse error: bad row");
  // Only the message reaches the text; the error kind does not appear in it.
  EXPECT_EQ(session_source_error_text(source_error::Io{IoError{IoErrorKind::other, "open x: denied"}}),
            "IO error: open x: denied");
}

}  // namespace
}  // namespace velbrin::project_view
