/*
 * Checks the memo that keeps the written text of a Manager read, so that the same query on an
 * unchanged record does not call the writer again. The test writer puts its own call number into
 * each text: a kept answer shows an old number, a newly written one the next.
 */
#include <gtest/gtest.h>

#include "manager_read/read_entry.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

// Writes the configuration revision and counts how often it was asked to.
struct CountingWriter {
  int calls = 0;
  bool refuse = false;
  // The callback holds a pointer to this object, which must therefore outlive it. Callbacks from
  // one object share its count.
  ReadAnswerWriter writer() {
    return [this](ReadResponse response) -> std::optional<std::string> {
      // Counted before the refusal, so that refused attempts show up as well.
      ++calls;
      if (refuse) return std::nullopt;
      return std::to_string(response.config_revision) + "/" + std::to_string(calls);
    };
  }
};

TEST(ReadAnswerMemo, AnAnswerIsWrittenOncePerRecordAndQuery) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  ManagerReadMemo memo;
  CountingWriter counting;
  auto read = [&](ReadQuery query) {
    auto text =
        written_manager_read(memo, placed.registry_root, placed.id, std::move(query), counting.writer());
    EXPECT_TRUE(text && *text);
    return text && *text ? **text : std::string("<none>");
  };
  // "0/1" means configuration revision 0, written by the first call. The second read returns the
  // same text, so the writer did not run again.
  EXPECT_EQ(read(read_query::Overview{}), "0/1");
  EXPECT_EQ(read(read_query::Overview{}), "0/1");
  // The page values are part of what tells queries apart: 1 and 2 are written separately, and
  // going back to 1 finds its earlier text.
  EXPECT_EQ(read(read_query::Goals{IdPage{1, {}, {}}}), "0/2");
  EXPECT_EQ(read(read_query::Goals{IdPage{2, {}, {}}}), "0/3");
  EXPECT_EQ(read(read_query::Goals{IdPage{1, {}, {}}}), "0/2");

  // The record rewritten without a trace but its bytes: the kept answers belong to the old record.
  rewrite_record_unnoticed(manager_record_path(placed.workspace), renamed_in_place(placed.record));
  // The rewritten record has revision 1, and the text comes from the fourth call, so the kept
  // "0/1" was not used.
  EXPECT_EQ(read(read_query::Overview{}), "1/4");
  EXPECT_EQ(read(read_query::Overview{}), "1/4");
  EXPECT_EQ(counting.calls, 4);

  // A kept answer never stands in for a Manager that can no longer be opened.
  std::filesystem::remove(manager_record_path(placed.workspace));
  auto gone =
      written_manager_read(memo, placed.registry_root, placed.id, read_query::Overview{}, counting.writer());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().kind, ReadErrorKind::unavailable);
}

TEST(ReadAnswerMemo, FailuresAreNeverKept) {
  testing_support::TempFolder folder;
  const PlacedManager placed = place_manager(folder.path());
  ManagerReadMemo memo;
  CountingWriter counting;
  counting.refuse = true;
  for (int i = 0; i < 2; ++i) {
    auto text = written_manager_read(memo, placed.registry_root, placed.id, read_query::Overview{},
                                     counting.writer());
    ASSERT_TRUE(text);
    // A refusing writer is not a read error: the result is a success that holds a null pointer.
    // The second round has to call the writer again, which makes two calls.
    EXPECT_EQ(*text, nullptr);
  }
  EXPECT_EQ(counting.calls, 2);
  auto missing = written_manager_read(memo, placed.registry_root, placed.id, read_query::Goal{"none"},
                                      counting.writer());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, ReadErrorKind::not_found);
}

}  // namespace
}  // namespace velbrin::manager
