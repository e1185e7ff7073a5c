/*
 * Tests three small stores against files in a temporary folder: the testloop hints kept as JSON,
 * the MRU list of `name=number` lines, and one session state file per key. Cases save through the
 * store, compare the bytes on disk, then load again, or write damaged bytes by hand and load
 * those. What a store reports goes to stderr, so captures bracket calls to tell a silent fallback
 * from a logged failure. The steps in a test share one file, so their order matters: a later
 * expectation depends on what earlier saves left behind.
 */
#include <gtest/gtest.h>

#include "stores/mru_store.h"
#include "stores/session_state.h"
#include "stores/store_file.h"
#include "stores/testloop_hints.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::stores {
namespace {

using test::read_file;
using test::write_file;
namespace fs = std::filesystem;

TEST(TestloopHints, SaveLookupAndDamagedFiles) {
  testing_support::TempFolder temp;
  std::optional<fs::path> path = temp.path() / "testloop_hints.json";
  // No file yet means no hint, which differs from the stored empty string that "/W" gives further
  // down.
  EXPECT_EQ(testloop_hint_for(path, "/w"), std::nullopt);
  save_testloop_hint(path, "/w", "npm start");
  EXPECT_EQ(read_file(*path), "{\n  \"/w\": \"npm start\"\n}");
  save_testloop_hint(path, "/W", "");
  save_testloop_hint(path, "/w", "http://localhost:3000");
  EXPECT_EQ(testloop_hint_for(path, "/w"), "http://localhost:3000");
  EXPECT_EQ(testloop_hint_for(path, "/W"), "");
  // Keys are compared by case, so "/w" and "/W" are two entries; the second save of "/w" replaced
  // its value instead of adding a third.
  EXPECT_EQ(load_testloop_hints(path).size(), 2u);

  write_file(*path, R"({"k": "first", "k": "second"})");
  EXPECT_EQ(testloop_hint_for(path, "k"), "second");
  // A number as value, an array at the top and text after the object each spoil the whole file.
  // Loading such a file is silent; the next save moves its text aside and starts over with the new
  // entry.
  for (const char* text : {R"({"k": 1})", R"(["k"])", R"({"k": "v"} x)"}) {
    write_file(*path, text);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(load_testloop_hints(path).empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    save_testloop_hint(path, "n", "v");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(*path), "{\n  \"n\": \"v\"\n}");
    // The path of the kept copy is the same in each round, so the newest damaged text must replace
    // the one before it.
    EXPECT_EQ(read_file(damaged_copy_path(*path)), text);
  }
  save_testloop_hint(std::nullopt, "k", "v");
  EXPECT_EQ(testloop_hint_for(std::nullopt, "k"), std::nullopt);
}

TEST(MruStore, ParseRules) {
  const char* text =
      "b = 20\r\n"
      "a=+5\n"
      "no equals\n"
      "=7\n"
      "c=\n"
      "d=-\n"
      "e=12x\n"
      "f=99999999999999999999\n"
      "g=+-3\n"
      "b=30\n"
      "  h  =  -8  \n"
      "last=1";
  // The seven skipped lines are those without "=", without a name, without digits (`c=`, `d=-`),
  // with trailing letters, past the number range, and with two signs. For a repeated name the
  // later line wins, so b is 30 and not 20.
  ParsedMru parsed = parse_mru(text);
  EXPECT_EQ(parsed.map, (MruMap{{"a", 5}, {"b", 30}, {"h", -8}, {"last", 1}}));
  EXPECT_EQ(parsed.skipped_lines, 7u);
  EXPECT_EQ(render_mru(parsed.map), "a=5\nb=30\nh=-8\nlast=1\n");
  EXPECT_EQ(render_mru({}), "");
  // Names are ordered by byte value: "B" (0x42) comes before "a" (0x61), and "a" before the longer
  // "ab".
  EXPECT_EQ(render_mru({{"ab", 1}, {"a", 2}, {"B", 3}}), "B=3\na=2\nab=1\n");
}

TEST(MruStore, LoadAndSave) {
  testing_support::TempFolder temp;
  std::optional<fs::path> path = temp.path() / "mru.txt";
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(load_mru(path).empty());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  save_mru(path, {{"p2", 2}, {"p1", 1}});
  EXPECT_EQ(read_file(*path), "p1=1\np2=2\n");
  // Emptying the list leaves an empty file in place, and a fully readable predecessor is not
  // copied aside.
  save_mru(path, {});
  EXPECT_EQ(read_file(*path), "");
  EXPECT_FALSE(fs::exists(damaged_copy_path(*path)));

  // An id holding "=" does not read back; the file with the unreadable line is kept aside.
  save_mru(path, {{"a=b", 3}, {"ok", 4}});
  // The line `a=b=3` splits at its first "=", leaving "b=3", which is no number, so the line is
  // skipped.
  EXPECT_EQ(load_mru(path), (MruMap{{"ok", 4}}));
  ::testing::internal::CaptureStderr();
  save_mru(path, load_mru(path));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(damaged_copy_path(*path)), "a=b=3\nok=4\n");

  // The byte 0xFF cannot occur in UTF-8; it fails the whole load, so even the good line `p=1` is
  // not returned.
  write_file(*path, "p=1\n\xFF\n");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(load_mru(path).empty());
  EXPECT_TRUE(::testing::internal::GetCapturedStderr().starts_with("[velbrin-platform] mru load failed at "));
}

TEST(SessionState, TextForm) {
  EXPECT_EQ(render_session_state({"abc", "/home/me"}), "id=abc\ncwd=/home/me\n");
  // An empty field gets no line, so a default state renders as an empty file.
  EXPECT_EQ(render_session_state({"", "/x"}), "cwd=/x\n");
  EXPECT_EQ(render_session_state({}), "");
  // Names must match exactly, so " id" and "ID" are ignored, and the last match wins. Unlike in
  // the MRU list, blanks around a value stay: the second cwd keeps its two leading spaces.
  EXPECT_EQ(parse_session_state("cwd=/a=b\r\nid=1\nid=2\n id=3\nID=4\nnoise\ncwd=  /x"),
            (SessionState{"2", "  /x"}));
  EXPECT_EQ(parse_session_state("cwd=/a=b\r\n"), (SessionState{"", "/a=b"}));
}

TEST(SessionState, FilesPerKey) {
  testing_support::TempFolder temp;
  std::optional<fs::path> folder = temp.path() / "sessions";
  fs::create_directory(*folder);
  // Capitals, dots, slashes, spaces, non-ASCII bytes and the empty key give no path, and saving
  // under them leaves the folder empty.
  for (const char* key : {"Upper", "a.b", "", "../x", "a b", "caf\xC3\xA9"}) {
    EXPECT_EQ(session_file_path(folder, key), std::nullopt) << key;
    save_session_state(folder, key, {"id", "cwd"});
  }
  EXPECT_TRUE(fs::is_empty(*folder));
  EXPECT_EQ(session_file_path(std::nullopt, "a"), std::nullopt);

  save_session_state(folder, "shell-1_x", {"abc", "/w"});
  EXPECT_EQ(read_file(*folder / "shell-1_x.txt"), "id=abc\ncwd=/w\n");
  save_session_state(folder, "shell-1_x", {"", "/other"});
  // A state without an id does not overwrite the stored one, so the earlier id and cwd are still
  // there.
  EXPECT_EQ(load_session_state(folder, "shell-1_x"), (SessionState{"abc", "/w"}));

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_session_state(folder, "missing"), SessionState{});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // A folder standing where the file for key "dir" belongs exists but cannot be read as text, so
  // it is logged, unlike the missing file above.
  fs::create_directory(*folder / "dir.txt");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_session_state(folder, "dir"), SessionState{});
  EXPECT_TRUE(::testing::internal::GetCapturedStderr().starts_with(
      "[velbrin-platform] session load failed for dir at "));
}

}  // namespace
}  // namespace velbrin::stores
