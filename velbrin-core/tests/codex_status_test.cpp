/*
 * Checks what can be learned about a Codex session from its rollout files: its name and task, its
 * running subagents, the rollout that belongs to a launch, its token usage and the busy line on
 * screen. Home writes small rollouts into a temporary folder, and most tests pass its registry and
 * home path to the function under test and compare the result with what they wrote. Start times,
 * turn events and parent ids in the written lines decide the outcome, so a changed time can change
 * which rollout wins. The index tests refresh a CodexRolloutIndex of their own, and there the
 * order of writing and refreshing matters.
 */
#include "project_view/codex/codex_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "project_view/utc_timestamp.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A Codex home written by the test: rollouts under sessions/ with chosen start times.
struct Home {
  // Must stay declared before home: members are initialised in declaration order, and home is
  // built from folder.path().
  TempFolder folder;
  fs::path home = folder.path() / ".codex";
  CodexRolloutRegistry registry;

  Home() { fs::create_directories(home / "sessions" / "2025"); }

  // Puts n in hex into the first and last group, so ids differ whenever n does: 11 gives
  // 0000000b-0000-7000-8000-00000000000b. That is 36 characters and the terminator, which fits the
  // 40 bytes.
  static std::string uuid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-7000-8000-%012x", n, n);
    return text;
  }
  // Writes the session_meta line and then more_lines as they are, so each of those needs its own
  // newline. extra_payload is spliced in right after the cwd value, inside the payload object, and
  // therefore has to begin with a comma. The same n and folder_name overwrite the earlier file.
  // The stream closes on return, so the caller finds the whole text on disk.
  fs::path write(int n, std::string_view started, std::string_view cwd, std::string_view extra_payload = "",
                 std::string_view more_lines = "", std::string_view folder_name = "2025") const {
    fs::create_directories(home / "sessions" / std::string(folder_name));
    const fs::path path = home / "sessions" / std::string(folder_name) / ("rollout-x-" + uuid(n) + ".jsonl");
    std::ofstream out(path);
    out << R"({"timestamp":")" << started << R"(","type":"session_meta","payload":{"id":")" << uuid(n)
        << R"(","cwd":")" << cwd << "\"" << extra_payload << "}}\n"
        << more_lines;
    return path;
  }
};

// Marks a rollout as a subagent of the given parent. The text starts with a comma and closes just
// the three objects it opens; write() closes the payload and the record after it.
std::string child_payload(int parent, std::string_view nickname) {
  return std::string(R"(,"source":{"subagent":{"thread_spawn":{"parent_thread_id":")") + Home::uuid(parent) +
         R"(","agent_nickname":")" + std::string(nickname) + R"("}}})";
}

// One complete event line, newline included, to be passed to write() as more_lines.
std::string turn(std::string_view type, std::string_view time) {
  return std::string(R"({"timestamp":")") + std::string(time) +
         R"(","type":"event_msg","payload":{"type":")" + std::string(type) + "\"}}\n";
}

TEST(ReadCodexThreadName, LastNonBlankNameWins) {
  const std::string text =
      "{\"id\":\"a\",\"thread_name\":\"First\"}\n{\"id\":\"a\",\"thread_name\":\"   "
      "\"}\n{\"id\":\"b\",\"thread_name\":\"B\"}\n";
  // The later record for "a" holds only spaces, so it does not replace "First", and the record for
  // "b" does not count.
  EXPECT_EQ(read_codex_thread_name(text, "a"), "First");
  // The added record has no newline at its end and is still read; its name comes back without the
  // surrounding spaces.
  EXPECT_EQ(read_codex_thread_name(text + "{\"id\":\"a\",\"thread_name\":\" Second \"}", "a"), "Second");
  EXPECT_EQ(read_codex_thread_name(text, ""), std::nullopt);
}

// The summary comes from session_index.jsonl, the task from the user message in the rollout
// itself, and the subagents from other rollouts that name this one as parent.
TEST(CodexSessionStatus, SummaryTaskActionAndRunningChildren) {
  Home h;
  const fs::path parent =
      h.write(1, "2025-01-01T00:00:00Z", "/work/p", "",
              R"({"type":"event_msg","payload":{"type":"user_message","message":"ship it"}})"
              "\n");
  std::ofstream(h.home / "session_index.jsonl")
      << R"({"id":")" << Home::uuid(1) << R"(","thread_name":"Release"})"
      << "\n";
  // Children 2 to 10 are running and 11 has completed. Their last events fall at minutes 12 to 21,
  // which keeps the minute at two digits.
  for (int n = 2; n <= 11; ++n) {
    const std::string minute = std::to_string(10 + n);
    h.write(n, "2025-01-01T00:01:00Z", "/work/p", child_payload(1, "kid" + std::to_string(n)),
            turn(n == 11 ? "task_complete" : "task_started", "2025-01-01T00:" + minute + ":00Z"));
  }
  const std::optional<SessionActivity> activity = read_codex_session_status(h.registry, parent);
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity->summary, "Release");
  EXPECT_EQ(activity->task, "ship it");
  // Nine children run but eight are listed, newest update first: kid10 at 00:20 leads, kid3 at
  // 00:13 is last, and kid2 at 00:12 is cut off.
  ASSERT_EQ(activity->subagents.size(), 8u);
  EXPECT_EQ(activity->subagents.front().name, "kid10");  // running, newest update
  EXPECT_EQ(activity->subagents.back().name, "kid3");

  // A copy outside any sessions folder still shows its task.
  const fs::path copy = h.folder.path() / "copy.jsonl";
  fs::copy_file(parent, copy);
  const auto lone = read_codex_session_status(h.registry, copy);
  ASSERT_TRUE(lone);
  EXPECT_EQ(lone->summary, std::nullopt);
  EXPECT_TRUE(lone->subagents.empty());
  EXPECT_EQ(lone->task, "ship it");
}

// An aborted turn ends a child's activity just as a completed one does.
TEST(CodexSessionStatus, FinishedChildrenAreNotShown) {
  Home h;
  const fs::path parent = h.write(1, "2025-01-01T00:00:00Z", "/work/p");
  h.write(2, "2025-01-01T00:01:00Z", "/work/p", child_payload(1, "a"),
          turn("task_complete", "2025-01-01T00:02:00Z"));
  h.write(3, "2025-01-01T00:01:00Z", "/work/p", child_payload(1, "b"),
          turn("turn_aborted", "2025-01-01T00:02:00Z"));
  EXPECT_TRUE(active_codex_child_threads(h.registry, h.home, Home::uuid(1)).empty());
  (void)parent;
}

// Rollouts 1 and 2 are left once the others are ruled out: 3 by the baseline, 4 by its time, 5
// because it has a parent and 6 by its folder. Of the two, the later start wins. /Work/P counts as
// the same folder as /work/p.
TEST(ResolveCodexDockRollout, FreshSessionWithoutId) {
  Home h;
  const std::int64_t launch = *parse_utc_timestamp("2025-03-01T12:00:00Z");
  h.write(1, "2025-03-01T11:59:59Z", "/Work/P");  // within the two seconds of slack
  h.write(2, "2025-03-01T12:00:05Z", "/work/p");  // the latest candidate
  h.write(3, "2025-03-01T12:00:09Z", "/work/p");  // known before the launch
  h.write(4, "2025-03-01T11:59:00Z", "/work/p");  // too early
  h.write(5, "2025-03-01T12:00:10Z", "/work/p", child_payload(2, "kid"));
  h.write(6, "2025-03-01T12:00:11Z", "/work/other");
  // Without this set rollout 3 would win, as it began four seconds after rollout 2.
  const std::set<std::string> baseline = {Home::uuid(3)};
  const auto head = resolve_codex_dock_rollout(h.registry, h.home, "", "/work/p", {launch}, baseline);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->id, Home::uuid(2));
  // A later launch in the folder takes what began from its launch on: this one keeps the one before.
  const auto bounded = resolve_codex_dock_rollout(h.registry, h.home, "", "/work/p",
                                                  {launch, *parse_utc_timestamp("2025-03-01T12:00:05Z")}, {});
  // Rollout 2 began exactly at the second launch, 12:00:05, and so falls to that launch. Rollout 3
  // began later still and drops out even with an empty baseline, which leaves rollout 1.
  ASSERT_TRUE(bounded);
  EXPECT_EQ(bounded->id, Home::uuid(1));
  // A given id is enough: neither the folder /x nor the early start keeps rollout 4 from being
  // found.
  const auto by_id = resolve_codex_dock_rollout(h.registry, h.home, Home::uuid(4), "/x", {}, {});
  ASSERT_TRUE(by_id);
  EXPECT_EQ(by_id->id, Home::uuid(4));
  EXPECT_EQ(resolve_codex_dock_rollout(h.registry, h.home, "unknown", "/work/p", {}, {}), std::nullopt);
}

// The second argument of refresh() asks for throttling. The first throttled call on a new index
// still scans, one right after it does not, and false scans regardless.
TEST(CodexRolloutIndex, RefreshesChangedFoldersAndPendingFiles) {
  Home h;
  CodexRolloutIndex index;
  h.write(1, "2025-01-01T00:00:00Z", "/p");
  index.refresh(h.home, true);
  EXPECT_EQ(index.entries().size(), 1u);
  // A rollout that is still empty stays pending and is indexed once its first line exists.
  const fs::path pending = h.home / "sessions" / "2025" / ("rollout-" + Home::uuid(2) + ".jsonl");
  std::ofstream(pending).close();
  h.write(3, "2025-01-01T00:00:00Z", "/p", "", "", "2025/deeper");
  index.refresh(h.home, true);  // throttled: nothing happens
  EXPECT_EQ(index.entries().size(), 1u);
  index.refresh(h.home, false);
  EXPECT_EQ(index.entries().size(), 2u);  // the new sub-folder is scanned; the empty file waits
  EXPECT_EQ(index.paths_by_id().at(Home::uuid(2)), pending);  // its file-name id is known already
  h.write(2, "2025-01-01T00:00:00Z", "/p");
  index.refresh(h.home, false);
  EXPECT_EQ(index.entries().size(), 3u);
  // A deleted rollout keeps its entry, but has no head any more.
  fs::remove(pending);
  EXPECT_EQ(index.head_for_path(pending), std::nullopt);
}

TEST(CodexRolloutIndex, AFileAddedWithinTheSameTickOfTheFolderTimeIsFound) {
  Home h;
  CodexRolloutIndex index;
  const fs::path folder = h.write(1, "2025-01-01T00:00:00Z", "/p").parent_path();
  // Taken before the refresh, so it is the folder time the index meets while listing. Putting it
  // back after the second write makes the folder look unchanged, and the index must not skip it on
  // that ground alone.
  const fs::file_time_type listed = fs::last_write_time(folder);
  index.refresh(h.home, false);
  ASSERT_EQ(index.entries().size(), 1u);
  h.write(2, "2025-01-01T00:00:00Z", "/p");
  // A coarse folder clock leaves the time as it was when the folder was listed.
  fs::last_write_time(folder, listed);
  index.refresh(h.home, false);
  EXPECT_EQ(index.entries().size(), 2u);
}

TEST(CodexRolloutPathForId, GoneFilesGiveNothing) {
  Home h;
  const fs::path path = h.write(1, "2025-01-01T00:00:00Z", "/p");
  // This lookup finds the path while the file exists; the same lookup after the removal must not
  // hand out the path found here.
  EXPECT_EQ(codex_rollout_path_for_id(h.registry, h.home, Home::uuid(1)), path);
  fs::remove(path);
  EXPECT_EQ(codex_rollout_path_for_id(h.registry, h.home, Home::uuid(1)), std::nullopt);
  EXPECT_EQ(codex_rollout_path_for_id(h.registry, h.home, ""), std::nullopt);
}

// Rollout 4 began an hour too early and 3 is a subagent. The other two come back by start time,
// 12:00:10 before 12:00:30, not in the order they were written.
TEST(RecentCodexRollouts, EarliestFirstWithoutSubagents) {
  Home h;
  const std::int64_t since = *parse_utc_timestamp("2025-03-01T12:00:00Z");
  h.write(1, "2025-03-01T12:00:30Z", "/p");
  h.write(2, "2025-03-01T12:00:10Z", "/p");
  h.write(3, "2025-03-01T12:00:20Z", "/p", child_payload(1, "kid"));
  h.write(4, "2025-03-01T11:00:00Z", "/p");
  const auto heads = recent_codex_rollouts(h.registry, h.home, since, {Home::uuid(9)});
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].id, Home::uuid(2));
  EXPECT_EQ(heads[1].id, Home::uuid(1));
  // The plain listing applies neither the time limit nor the subagent filter.
  EXPECT_EQ(list_codex_rollouts(h.home).size(), 4u);
}

TEST(CodexTokenUsage, SecondWindowFindsOlderRecords) {
  TempFolder folder;
  const fs::path path = folder.path() / "r.jsonl";
  {
    std::ofstream out(path);
    out << R"({"type":"event_msg","payload":{"type":"token_count","info":{"last_token_usage":{"total_tokens":9},"model_context_window":100}}})"
        << "\n";
    out << R"({"type":"turn_context","payload":{"model":"gpt-5","effort":"low"}})"
        << "\n";
    // Each noise line takes 117 bytes, so about 23,400 bytes follow the two records and a short
    // read from the end meets nothing but noise. The enclosing block closes the stream before the
    // file is read.
    for (int i = 0; i < 200; ++i) out << R"({"type":"noise","text":")" << std::string(90, 'n') << "\"}\n";
  }
  EXPECT_EQ(read_codex_token_usage(path), (CodexTokenUsage{9, 100}));
  EXPECT_EQ(read_codex_thread_settings(path), (CodexThreadSettings{"gpt-5", "low"}));
  EXPECT_EQ(read_codex_token_usage(folder.path() / "none"), std::nullopt);
}

TEST(CodexBusyLine, TextBeforeTheHint) {
  const std::vector<std::string> rows = {"x", "  Working (12s \u00b7 esc to interrupt)", "\u203a ", ""};
  // The result holds the row index and the trimmed text before the dot that precedes the hint, so
  // the opening bracket stays in "(12s".
  EXPECT_EQ(codex_busy_line(rows), (ScreenStatusLine{1, "Working (12s"}));
  // Nothing but a bracket stands before the hint here, so there is no text to report.
  EXPECT_EQ(codex_busy_line(std::vector<std::string>{"(esc to interrupt)"}), std::nullopt);
}

}  // namespace
}  // namespace velbrin::project_view
