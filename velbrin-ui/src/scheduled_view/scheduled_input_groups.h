#pragma once

// The scheduled-input list of the view, in up to four titled groups.

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace velbrin::scheduled_view {

inline constexpr std::array<std::string_view, 4> kScheduledInputGroupTitles = {
    "Needs attention", "Paused plans", "Upcoming", "History"};

// The group a state is listed in (0 to 3).
template <class State>
constexpr int scheduled_input_group_of(State state) {
  switch (state) {
    case State::NeedsAttention:
      return 0;
    case State::Paused:
      return 1;
    case State::Scheduled:
    case State::WaitingForAgent:
    case State::Sending:
      return 2;
    case State::Sent:
    case State::Cancelled:
    case State::Skipped:
      return 3;
  }
  return 3;
}

// The records of one group in display order: upcoming ones by due time, the others newest
// first by sent time (or due time when never sent); equal times by identifier bytes. Works on
// any record with `id`, `due_at_ms`, optional `sent_at_ms` and `state`.
template <class Record>
std::vector<const Record*> scheduled_input_group(const std::vector<Record>& inputs, int group) {
  std::vector<const Record*> members;
  for (const Record& input : inputs) {
    if (scheduled_input_group_of(input.state) == group) members.push_back(&input);
  }
  const auto shown_time = [group](const Record* input) {
    return group == 2 ? input->due_at_ms : input->sent_at_ms.value_or(input->due_at_ms);
  };
  std::stable_sort(members.begin(), members.end(), [&](const Record* left, const Record* right) {
    const auto left_time = shown_time(left);
    const auto right_time = shown_time(right);
    if (left_time != right_time) return group == 2 ? left_time < right_time : left_time > right_time;
    return left->id < right->id;
  });
  return members;
}

}  // namespace velbrin::scheduled_view
