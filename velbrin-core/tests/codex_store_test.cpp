/*
 * Checks how Codex sessions are found on disk and described: ids taken from file names, project
 * folders compared, folder trees walked, and heads, tails and titles read from rollouts. CodexHome
 * copies a fixture tree into a temporary folder, so that tests can change file times and add links
 * without touching the fixture. Several expected values, such as titles, nicknames and the number
 * of rollouts, come from that fixture, and a change there has to be matched here.
 */
#include "project_view/codex/codex_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "project_view/codex/codex_rollout_head.h"
#include "project_view/utc_timestamp.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

constexpr std::string_view kFirst = "0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
// Upper-case digits: the tests expect this id back exactly as written, not lowered.
constexpr std::string_view kUpper = "0199B000-AAAA-7BBB-8CCC-DDDDEEEEFFFF";

struct CodexHome {
  TempFolder folder;
  fs::path home;
  // Copying a directory recursively puts its contents, not the directory itself, into the target,
  // so .codex ends up directly under the temporary folder.
  CodexHome() {
    fs::copy(fs::path(VELBRIN_TEST_FIXTURES) / "codex_home", folder.path(), fs::copy_options::recursive);
    home = folder.path() / ".codex";
  }
  // The day goes into both the folder and the file name: "01" with "10-00-00" gives
  // sessions/2025/05/01/rollout-2025-05-01T10-00-00-<id>.jsonl.
  fs::path rollout(std::string_view day, std::string_view time, std::string_view id) const {
    return home / "sessions/2025/05" / std::string(day) /
           ("rollout-2025-05-" + std::string(day) + "T" + std::string(time) + "-" + std::string(id) +
            ".jsonl");
  }
  // File times use a clock whose epoch need not be the Unix one, so the seconds are converted
  // through from_sys instead of being stored directly.
  static void set_mtime(const fs::path& path, std::int64_t unix_seconds) {
    fs::last_write_time(path, std::chrono::file_clock::from_sys(
                                  std::chrono::sys_seconds(std::chrono::seconds(unix_seconds))));
  }
};

// The id is the last five groups of 8, 4, 4, 4 and 12 hex digits. Prefix, folder and extension may
// be missing, and letter case is kept. The last case fails because g is no hex digit.
TEST(RolloutIdFromFileName, TakesTheTrailingUuid) {
  struct Case {
    const char* name;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {"rollout-2025-05-01T10-00-00-0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl",
       "0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
      {"C:\\x\\rollout-0199B000-AAAA-7BBB-8CCC-DDDDEEEEFFFF.jsonl", "0199B000-AAAA-7BBB-8CCC-DDDDEEEEFFFF"},
      {"0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
      {"rollout-0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5.jsonl", std::nullopt},  // 11 digits
      {"c3d4-7e5f-8a9b-0c1d2e3f4a5b.jsonl", std::nullopt},                  // four pieces
      {"rollout-0199a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5g.jsonl", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rollout_id_from_file_name(c.name), c.id) << c.name;
}

TEST(SameProjectFolder, ComparesSeparatorsAndAsciiCase) {
  EXPECT_TRUE(same_project_folder("C:\\Work\\App", "c:/work/app"));
  // A separator at the end counts, so callers have to pass both folders in the same form.
  EXPECT_FALSE(same_project_folder("C:\\Work\\App\\", "C:\\Work\\App"));
  // A hyphen compares equal to a separator, so these two different folders count as one project.
  EXPECT_TRUE(same_project_folder("C:\\Work\\my-app", "C:\\Work\\my\\app"));
  // Other characters stay themselves: sibling folders are not one folder.
  EXPECT_FALSE(same_project_folder("/work/my_proj.v2", "/work/my.proj_v2"));
  EXPECT_TRUE(same_project_folder("/work/my_proj.v2 x", "/Work/My_Proj.V2 X"));
}

TEST(ReadRolloutCwd, LooksAtTwelveLines) {
  TempFolder folder;
  const fs::path path = folder.path() / "r.jsonl";
  std::string text;
  for (int i = 0; i < 12; ++i) text += "{\"type\":\"x\"}\n";
  std::ofstream(path) << text << R"({"cwd":"/late"})"
                      << "\n";
  EXPECT_EQ(read_rollout_cwd(path), std::nullopt);
  std::ofstream(path) << "{}\n"
                      << R"({"cwd":"C:\\Work\\A"})"
                      << "\n";
  EXPECT_EQ(read_rollout_cwd(path), "C:\\Work\\A");
  // A tag that is opened but never closed gives no folder.
  std::ofstream(path) << "<cwd>/open\n";
  EXPECT_EQ(read_rollout_cwd(path), std::nullopt);
}

TEST(CodexSource, ListsAProjectNewestFirst) {
  CodexHome home;
  const fs::path first = home.rollout("01", "10-00-00", kFirst);
  const fs::path upper = home.rollout("02", "09-30-00", kUpper);
  // The order follows the file times, not the start times: the first rollout began a day earlier
  // but was modified later, so it leads the list.
  CodexHome::set_mtime(first, 1746200000);
  CodexHome::set_mtime(upper, 1746100000);
  const SessionList sessions = CodexSource(home.home).list_sessions("/work/alpha");
  ASSERT_TRUE(sessions);
  // The rollout stamped with an offset instead of Z is left out.
  ASSERT_EQ(sessions->size(), 2u);
  // The start time comes from the record in the file and the update time from the file system,
  // here 1746200000 seconds turned into milliseconds.
  EXPECT_EQ((*sessions)[0], (SessionMeta{AgentKind::Codex, std::string(kFirst), "then run it",
                                         session_time_ms(*parse_utc_timestamp("2025-05-01T10:00:00Z")),
                                         1746200000000u, fs::file_size(first)}));
  EXPECT_EQ((*sessions)[1].id, kUpper);
  EXPECT_EQ((*sessions)[1].title, kUpper);  // no prompt anywhere
  // A folder without sessions and a home that does not exist both give an empty list.
  EXPECT_TRUE(CodexSource(home.home).list_sessions("/work/alpha/")->empty());
  EXPECT_TRUE(CodexSource(home.folder.path() / "none").list_sessions("/work/alpha")->empty());
}

TEST(CodexSource, TitleFromTheHeadWhenTheTailHasNone) {
  CodexHome home;
  const fs::path path = home.home / "sessions" / "long.jsonl";
  {
    std::ofstream out(path);
    out << R"({"timestamp":"2025-01-01T00:00:00Z","payload":{"id":"L","cwd":"/work/long"}})"
        << "\n";
    for (int i = 0; i < 28; ++i) out << "{\"n\":" << i << "}\n";
    out << R"({"payload":{"type":"user_message","message":"early prompt"}})"
        << "\n";
    // Each filler line is 2,027 bytes, so 40 of them place about 81 kB between the prompt and the
    // end of the file. The title can then come only from the head.
    const std::string filler = "{\"type\":\"noise\",\"text\":\"" + std::string(2000, 'n') + "\"}\n";
    for (int i = 0; i < 40; ++i) out << filler;
  }
  const SessionList sessions = CodexSource(home.home).list_sessions("/work/long");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 1u);
  EXPECT_EQ((*sessions)[0].title, "early prompt");
}

TEST(CollectRollouts, IdsSkipLinksPathsFollowThem) {
  CodexHome home;
  const fs::path elsewhere = home.folder.path() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "rollout-aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee.jsonl") << "{}\n";
  fs::create_directory_symlink(elsewhere, home.home / "sessions" / "linked");
  fs::create_directory_symlink(home.home / "sessions", home.home / "sessions" / "loop");
  std::set<std::string> ids;
  collect_rollout_ids(home.home / "sessions", ids);
  // The four ids are those of the fixture; the rollout behind the link is left out.
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_FALSE(ids.contains("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"));
  std::vector<fs::path> paths;
  collect_rollout_paths(home.home / "sessions", paths);
  // The fixture's four files and the linked one. A vector is used here, so a file visited twice
  // would show in the count, which the set of ids would hide.
  EXPECT_EQ(paths.size(), 5u);  // the loop back up the tree is walked once
}

TEST(ReadCodexRolloutHead, ReadsTheSessionRecord) {
  CodexHome home;
  const fs::path child = home.rollout("02", "12-00-00", "0199d000-1111-7222-8333-444455556666");
  const std::optional<CodexRolloutHead> head = read_codex_rollout_head(child);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->id, "0199d000-1111-7222-8333-444455556666");
  EXPECT_EQ(head->path, child);
  EXPECT_EQ(head->size_bytes, fs::file_size(child));
  EXPECT_EQ(head->origin.thread_source, "subagent");
  ASSERT_TRUE(head->origin.spawn);
  EXPECT_EQ(head->origin.spawn->agent_nickname, "scout");
  EXPECT_EQ(read_codex_rollout_head(home.rollout("02", "11-00-00", "0199c000-1111-7222-8333-444455556666")),
            std::nullopt);  // numeric offset

  // One line of more than 10,000 bytes with the id at its very end and no newline: the head must
  // be read in full, and the end of the file must count as the end of the line.
  const fs::path wide = home.folder.path() / "wide.jsonl";
  std::ofstream(wide) << R"({"timestamp":"2025-01-01T00:00:00Z","pad":")" << std::string(10000, 'p')
                      << R"(","id":"W"})";
  ASSERT_TRUE(read_codex_rollout_head(wide));
  EXPECT_EQ(read_codex_rollout_head(wide)->id, "W");
  // Truncates the file; an empty rollout has no head.
  std::ofstream(wide).close();
  EXPECT_EQ(read_codex_rollout_head(wide), std::nullopt);
}

TEST(ReadCodexWindows, HeadAndTail) {
  CodexHome home;
  const fs::path first = home.rollout("01", "10-00-00", kFirst);
  // The limit counts bytes, not lines or records: the opening brace and the quoted key make up
  // exactly 12.
  EXPECT_EQ(read_codex_head(first, 12), R"({"timestamp")");
  // A file smaller than the tail window comes back whole.
  EXPECT_EQ(read_codex_tail(first)->size(), fs::file_size(first));
  EXPECT_EQ(read_codex_head(home.home / "missing", 10), std::nullopt);
}

}  // namespace
}  // namespace velbrin::project_view
