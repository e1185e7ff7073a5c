/*
 * Exercises the list of recently launched sessions through a real file in a temporary folder that
 * each fixture test gets for itself. Tests add or save launches, then check the loaded list for
 * order, cap and merged fields, and the raw text for whether a write took place. Loading never
 * alters the file in these tests, even when it sorts, cuts or fails to parse. Repairing and
 * forgetting rewrite it only when an entry changes, and saving over unreadable content first keeps
 * a copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "stores/recent_sessions.h"
#include "stores/store_file.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::stores {
namespace {

using test::read_file;
using test::write_file;
namespace fs = std::filesystem;

// Project name and title are both "Site", so an entry from here already has the title that
// retitling would give it. Optional fields that are not passed stay empty.
RecentLaunch launch(std::string session, std::int64_t ts,
                    std::optional<std::string> project_id = std::nullopt) {
  RecentLaunch e;
  e.project_id = std::move(project_id);
  e.project_name = "Site";
  e.agent = "claude";
  e.session_id = std::move(session);
  e.title = "Site";
  e.ts_ms = ts;
  return e;
}

// The path is initialised from the folder, so the folder member must stay declared before it.
class RecentSessions : public ::testing::Test {
 protected:
  testing_support::TempFolder temp;
  std::optional<fs::path> path = temp.path() / "recent_sessions.json";
};

TEST_F(RecentSessions, FirstAddWritesTheWholeRecord) {
  ::testing::internal::CaptureStderr();
  // A missing file is an ordinary first start: it loads as empty, and the capture around these
  // calls shows that nothing is logged.
  EXPECT_TRUE(load_recent_launches(path).empty());
  RecentLaunch e = launch("s-1", 1000);
  // Quotes and a line break in the task make sure that escaping survives both the write and the
  // read.
  e.task = "fix \"quotes\"\n";
  e.context_used = 12;
  add_recent_launch(path, e);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(read_file(*path), test::fixture("recent_sessions.one.json"));
  EXPECT_EQ(load_recent_launches(path), std::vector<RecentLaunch>{e});
  // Saving an empty list writes an empty array and does not remove the file.
  save_recent_launches(path, {});
  EXPECT_EQ(read_file(*path), "[]");
}

TEST_F(RecentSessions, MalformedFilesReadEmptyAndAreKeptOnSave) {
  // Besides wrong shapes, the list holds a missing title, a negative context count, a repeated
  // key, a fractional time, an empty file and a byte order mark before valid JSON.
  const char* damaged[] = {
      "{}",
      R"([{"project_name":"a","agent":"c","session_id":"s","ts_ms":1}])",
      R"([{"project_name":"a","agent":"c","session_id":"s","title":"a","ts_ms":1,"context_used":-1}])",
      R"([{"project_name":"a","agent":"c","session_id":"s","title":"a","ts_ms":1,"ts_ms":2}])",
      R"([{"project_name":"a","agent":"c","session_id":"s","title":"a","ts_ms":1.5}])",
      "",
      "\xEF\xBB\xBF[]",
  };
  for (const char* text : damaged) {
    write_file(*path, text);
    ::testing::internal::CaptureStderr();
    // Reading a damaged file is silent. The message comes only with the save below, which is the
    // step that would otherwise destroy the content.
    EXPECT_TRUE(load_recent_launches(path).empty()) << text;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << text;
    ::testing::internal::CaptureStderr();
    add_recent_launch(path, launch("new", 5));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("kept unreadable"), std::string::npos);
    EXPECT_EQ(load_recent_launches(path), std::vector<RecentLaunch>{launch("new", 5)});
    // The kept copy must match this round's text byte for byte, so it also has to replace the copy
    // left by the round before.
    EXPECT_EQ(read_file(damaged_copy_path(*path)), text);
  }
  // The positional form reads, the missing trailing values as absent.
  write_file(*path, R"([[null, "Site", "claude", "s-1", "Site", 7]])");
  EXPECT_EQ(load_recent_launches(path), std::vector<RecentLaunch>{launch("s-1", 7)});
  // The time is the sixth value and is required, so five values are too few even though later ones
  // may be left out.
  write_file(*path, R"([[null, "Site", "claude", "s-1", "Site"]])");
  EXPECT_TRUE(load_recent_launches(path).empty());
}

TEST_F(RecentSessions, AddRefreshesCarriesOverAndCaps) {
  RecentLaunch old = launch("s-1", 100);
  old.task = "old task";
  old.ai_title = "old title";
  add_recent_launch(path, old);
  add_recent_launch(path, launch("s-1", 100, "p1"));  // a project id makes it another session
  // The refresh carries no task, so the stored "old task" is taken over, while its own AI title
  // wins over the stored one.
  RecentLaunch fresh = launch("s-1", 200);
  fresh.ai_title = "new title";
  add_recent_launch(path, fresh);
  auto list = load_recent_launches(path);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].ts_ms, 200);
  EXPECT_EQ(list[0].task, "old task");
  EXPECT_EQ(list[0].ai_title, "new title");
  EXPECT_EQ(list[1].project_id, "p1");

  // Twelve launches at 1000 to 1011 fill the cap of twelve, which pushes out both s-1 entries at
  // 200 and 100.
  for (int i = 0; i < 12; ++i) add_recent_launch(path, launch("many-" + std::to_string(i), 1000 + i));
  list = load_recent_launches(path);
  ASSERT_EQ(list.size(), kRecentLaunchCap);
  EXPECT_EQ(list.front().session_id, "many-11");
  EXPECT_EQ(list.back().session_id, "many-0");
  // Equal times: the new entry comes after the older one.
  add_recent_launch(path, launch("tie", 1011));
  list = load_recent_launches(path);
  EXPECT_EQ(list[0].session_id, "many-11");
  EXPECT_EQ(list[1].session_id, "tie");
}

TEST_F(RecentSessions, LoadSortsAndCutsWithoutWriting) {
  std::vector<RecentLaunch> entries;
  // Times run from -50 for s0 to 140 for s19. The twelve newest are s8 to s19, so the last one
  // kept has time 30.
  for (int i = 0; i < 20; ++i) entries.push_back(launch("s" + std::to_string(i), i * 10 - 50));
  // The input is shuffled so that the sorted result cannot come from the order in which entries
  // were built.
  std::shuffle(entries.begin(), entries.end(), std::mt19937(7));
  save_recent_launches(path, entries);
  const std::string before = read_file(*path);
  auto list = load_recent_launches(path);
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front().ts_ms, 140);
  EXPECT_EQ(list.back().ts_ms, 30);
  EXPECT_EQ(read_file(*path), before);
}

TEST_F(RecentSessions, RepairsSaveOnlyWhenSomethingChanged) {
  RecentLaunch titled = launch("s-1", 1);
  titled.title = "Other";
  RecentLaunch twin = launch("s-2", 2);
  twin.project_name = "Twin";
  twin.title = "Twin";
  save_recent_launches(path, {titled, twin});
  // The title "Other" differs from the project name "Site" and is replaced by it. That launch is
  // the older of the two, so it loads at index 1.
  retitle_recent_launches(path);
  auto list = load_recent_launches(path);
  EXPECT_EQ(list[1].title, "Site");

  const projects::CatalogProject site{projects::catalog_target::Local{}, "site-id", "Site", "/s"};
  const projects::CatalogProject twin_a{projects::catalog_target::Local{}, "t1", "Twin", "/a"};
  const projects::CatalogProject twin_b{projects::catalog_target::Local{}, "t2", "Twin", "/b"};
  const std::string before_backfill = read_file(*path);
  // Two catalog projects are called Twin, so the name cannot decide between them, and no project
  // matches Site. No id can be filled in, and the file stays untouched.
  fill_recent_launch_project_ids(path, {twin_a, twin_b});
  EXPECT_EQ(read_file(*path), before_backfill);
  // Site now has exactly one match and gets its id, while the Twin launch still has none.
  fill_recent_launch_project_ids(path, {site, twin_a, twin_b});
  list = load_recent_launches(path);
  EXPECT_EQ(list[0].project_id, std::nullopt);
  EXPECT_EQ(list[1].project_id, "site-id");
}

TEST_F(RecentSessions, ForgettingWritesOnlyWhenSomethingIsDropped) {
  // Hand-written spacing shows whether the file was written again.
  write_file(*path, R"([ {"project_id":null,"project_name":"Site","agent":"claude","session_id":"s-1",)"
                    R"("title":"Site","ts_ms":2}, {"project_id":null,"project_name":"Site",)"
                    R"("agent":"claude","session_id":"s-2","title":"Site","ts_ms":1} ])");
  const std::string before = read_file(*path);
  const auto session = [](std::string id) {
    // The id is captured by copy because the returned predicate outlives the parameter.
    return [id](const RecentLaunch& e) { return e.session_id == id; };
  };
  // Finding nothing to drop still counts as success, and the irregular spacing must survive.
  EXPECT_TRUE(forget_recent_launches(path, session("s-9")));
  EXPECT_EQ(read_file(*path), before);
  EXPECT_TRUE(forget_recent_launches(path, session("s-1")));
  EXPECT_EQ(load_recent_launches(path), std::vector<RecentLaunch>{launch("s-2", 1)});
}

// With no path, adding does nothing, loading gives an empty list and forgetting reports success,
// so callers need no check of their own.
TEST(RecentSessionsNoFolder, NothingHappens) {
  add_recent_launch(std::nullopt, launch("s", 1));
  EXPECT_TRUE(load_recent_launches(std::nullopt).empty());
  EXPECT_TRUE(forget_recent_launches(std::nullopt, [](const RecentLaunch&) { return true; }));
}

}  // namespace
}  // namespace velbrin::stores
