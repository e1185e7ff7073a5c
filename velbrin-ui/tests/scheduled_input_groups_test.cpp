/*
 * Checks how scheduled inputs are split into four display groups and ordered within them. Each
 * test builds a list, asks for a group by index and compares the identifiers, so membership and
 * order are checked together.
 */
#include "scheduled_view/scheduled_input_groups.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace velbrin::scheduled_view {
namespace {

enum class State { Scheduled, WaitingForAgent, Sending, Sent, Cancelled, NeedsAttention, Paused, Skipped };

struct Input {
  std::string id;
  std::int64_t due_at_ms = 0;
  std::optional<std::int64_t> sent_at_ms;
  State state = State::Scheduled;
};

// Reads through the returned pointers, so the list the group was taken from must still be alive.
std::vector<std::string> ids(const std::vector<const Input*>& group) {
  std::vector<std::string> result;
  for (const Input* input : group) result.push_back(input->id);
  return result;
}

using Ids = std::vector<std::string>;

TEST(ScheduledInputGroups, StatesFallIntoTheirGroups) {
  const std::vector<Input> inputs = {
      {"a", 1, std::nullopt, State::NeedsAttention}, {"b", 1, std::nullopt, State::Paused},
      {"c", 1, std::nullopt, State::Scheduled},      {"d", 2, std::nullopt, State::WaitingForAgent},
      {"e", 3, std::nullopt, State::Sending},        {"f", 1, 5, State::Sent},
      {"g", 1, std::nullopt, State::Cancelled},      {"h", 1, std::nullopt, State::Skipped},
  };
  EXPECT_EQ(ids(scheduled_input_group(inputs, 0)), (Ids{"a"}));
  EXPECT_EQ(ids(scheduled_input_group(inputs, 1)), (Ids{"b"}));
  EXPECT_EQ(ids(scheduled_input_group(inputs, 2)), (Ids{"c", "d", "e"}));
  EXPECT_EQ(ids(scheduled_input_group(inputs, 3)), (Ids{"f", "g", "h"}));
  EXPECT_EQ(kScheduledInputGroupTitles[2], "Upcoming");
}

TEST(ScheduledInputGroups, EmptyGroupIsEmpty) {
  const std::vector<Input> inputs = {{"a", 1, std::nullopt, State::Scheduled}};
  EXPECT_TRUE(scheduled_input_group(inputs, 0).empty());
  EXPECT_TRUE(scheduled_input_group(inputs, 3).empty());
}

// Identifiers break ties between equal due times by unsigned byte value: Z (0x5A), a (0x61), then
// 0xC3. A signed comparison would put the last one first, and a case-insensitive one would put a
// before Z.
TEST(ScheduledInputGroups, UpcomingByDueTimeThenIdentifierBytes) {
  const std::vector<Input> inputs = {
      {"b", 200},
      {"Z", 100},
      {"a", 100},
      {"\xc3\xa9", 100},
  };
  EXPECT_EQ(ids(scheduled_input_group(inputs, 2)), (Ids{"Z", "a", "\xc3\xa9", "b"}));
}

// The sort time is the sent time when there is one, otherwise the due time. That gives 400, 300
// and then three entries at 150, which fall back to ascending identifiers even though times
// descend. By due time alone, sent-early at 100 would come after the two skipped ones.
TEST(ScheduledInputGroups, HistoryNewestFirstBySentOrDueTime) {
  const std::vector<Input> inputs = {
      {"sent-early", 100, 150, State::Sent},          {"cancelled", 300, std::nullopt, State::Cancelled},
      {"sent-late", 100, 400, State::Sent},           {"skipped", 150, std::nullopt, State::Skipped},
      {"another", 150, std::nullopt, State::Skipped},
  };
  EXPECT_EQ(ids(scheduled_input_group(inputs, 3)),
            (Ids{"sent-late", "cancelled", "another", "sent-early", "skipped"}));
}

}  // namespace
}  // namespace velbrin::scheduled_view
