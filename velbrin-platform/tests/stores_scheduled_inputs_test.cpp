/*
 * Covers the file that stores scheduled inputs, from reading a single state name up to saving and
 * settling a whole list. Records are rendered and parsed as strict JSON, where one bad record
 * refuses the whole text. Ordering puts active records before finished ones and limits how much
 * history is kept. The restart tests follow the start-up path: load the list, apply the restart
 * rules in memory, then save, since the rules themselves only change the records they are given.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "stores/repeat_plan_rules.h"
#include "stores/scheduled_inputs_store.h"
#include "stores/store_file.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::stores {
namespace {

using test::read_file;
using test::write_file;
namespace fs = std::filesystem;
using State = ScheduledInputState;

// Fills the required fields and leaves the optional ones empty, so a test adds just what it is
// about.
ScheduledInput record(std::string id, std::int64_t due, State state = State::Scheduled) {
  ScheduledInput r;
  r.id = std::move(id);
  r.session_idx = 3;
  r.session_token = "tok";
  r.tool = "claude";
  r.target_label = "Local";
  r.text = "continue";
  r.submit = true;
  r.due_at_ms = due;
  r.created_at_ms = 900;
  r.state = state;
  return r;
}

// Sets every optional field, with distinct values for most of them, so a swapped or lost field
// shows up in the comparison. The project has no id of its own, and the due time is negative to
// check the sign.
ScheduledInput full() {
  ScheduledInput r = record("s2", -1, State::WaitingForAgent);
  r.session_idx = 4;
  r.tool = "codex";
  r.target_label = "box";
  r.project = ScheduledProject{std::nullopt, "Site", "/srv/site", projects::target::Ssh{"box", "me", 2222}};
  r.session_id = "sess";
  r.text = "status";
  r.submit = false;
  r.wait_for_ready = true;
  r.ready_deadline_ms = 5;
  r.created_at_ms = 1;
  r.sent_at_ms = 7;
  r.last_error = "busy";
  r.repeat = RepeatSchedule{60000, 0, 120000, 1, 2};
  r.repeat_origin = "s0";
  r.skipped_rounds = 9;
  return r;
}

TEST(ScheduledInputs, TheStateIsReadByItsExactName) {
  const std::string all =
      "expected one of `Scheduled`, `WaitingForAgent`, `Sending`, `Sent`, `Cancelled`, `NeedsAttention`, "
      "`Paused`, `Skipped`";
  // The second column holds either the state's position in the enum or the full error text. The
  // numbers therefore depend on the enum's order, with Scheduled at 0 and Skipped at 7. A map with
  // one state name and a null value is accepted as another spelling, but a map with a value or
  // with two names is not.
  const std::pair<std::string_view, std::string> cases[] = {
      {R"("NeedsAttention")", "5"},
      {R"("Scheduled")", "0"},
      {R"("Skipped")", "7"},
      {R"("needs_attention")", "unknown variant `needs_attention`, " + all},
      {R"("paused")", "unknown variant `paused`, " + all},
      {R"({"Paused":null})", "6"},
      {R"({"Paused":1})", "invalid type: map, expected a string"},
      {R"({"Paused":null,"Sent":null})", "invalid type: map, expected a string"},
      {R"({"paused":null})", "unknown variant `paused`, " + all},
      {"7", "invalid type: integer `7`, expected a string"},
  };
  for (const auto& [json, expected] : cases) {
    auto node = strict_json::parse(json);
    ASSERT_TRUE(node) << json;
    auto state = read_scheduled_input_state(*node);
    // Success and failure are folded into one string, so a single comparison serves both.
    EXPECT_EQ(state ? std::to_string(static_cast<int>(*state)) : state.error(), expected) << json;
  }
}

TEST(ScheduledInputs, FileForm) {
  ScheduledInput bare = record("s1", 1000);
  EXPECT_EQ(render_scheduled_inputs({bare}), test::fixture("scheduled_inputs.bare.json"));
  EXPECT_EQ(render_scheduled_inputs({full()}), test::fixture("scheduled_inputs.full.json"));
  // Parsing the rendered form must give back an equal record, which closes the circle with the
  // line above.
  EXPECT_EQ(parse_scheduled_inputs(test::fixture("scheduled_inputs.full.json")), std::vector{full()});
  EXPECT_EQ(render_scheduled_inputs({}), "[]");

  // The optional fields and the count of skipped rounds are absent here, and an unknown key is
  // present. Neither stops the record from loading, and the count reads as 0.
  auto without_rounds = parse_scheduled_inputs(
      R"([{"id":"a","session_idx":1,"session_token":"t","tool":"c","target_label":"l","text":"x","submit":true,
           "wait_for_ready":false,"due_at_ms":1,"created_at_ms":1,"state":"Paused","extra":[1]}])");
  ASSERT_TRUE(without_rounds);
  EXPECT_EQ((*without_rounds)[0].skipped_rounds, 0u);
  EXPECT_EQ((*without_rounds)[0].state, State::Paused);
  // In turn: a top-level object, text after the array, an unknown state, no state, a repeated id
  // and a negative session index.
  const char* refused[] = {
      "{}",
      "[] x",
      R"([{"id":"a","session_idx":1,"session_token":"t","tool":"c","target_label":"l","text":"x","submit":true,
           "wait_for_ready":false,"due_at_ms":1,"created_at_ms":1,"state":"Done"}])",
      R"([{"id":"a","session_idx":1,"session_token":"t","tool":"c","target_label":"l","text":"x","submit":true,
           "wait_for_ready":false,"due_at_ms":1,"created_at_ms":1}])",
      R"([{"id":"a","id":"b","session_idx":1,"session_token":"t","tool":"c","target_label":"l","text":"x",
           "submit":true,"wait_for_ready":false,"due_at_ms":1,"created_at_ms":1,"state":"Sent"}])",
      R"([{"id":"a","session_idx":-1,"session_token":"t","tool":"c","target_label":"l","text":"x","submit":true,
           "wait_for_ready":false,"due_at_ms":1,"created_at_ms":1,"state":"Sent"}])",
  };
  for (const char* text : refused) EXPECT_FALSE(parse_scheduled_inputs(text)) << text;
}

TEST(ScheduledInputs, OrderAndHistoryCaps) {
  std::vector<ScheduledInput> finished;
  // Due times run from 1000 down to 871. Sorting puts 871 first, and the cap of 128 cuts at the
  // far end, so the records due at 999 and 1000 go.
  for (int i = 0; i < 130; ++i) finished.push_back(record("f" + std::to_string(i), 1000 - i, State::Sent));
  order_and_cap_scheduled_inputs(finished);
  ASSERT_EQ(finished.size(), 128u);
  EXPECT_EQ(finished.front().due_at_ms, 871);
  EXPECT_EQ(finished.back().due_at_ms, 998);

  std::vector<ScheduledInput> mixed;
  // All 50 are finished and due at 0 to 49, earlier than any of the live ones below, yet they must
  // come after them.
  for (int i = 0; i < 50; ++i) mixed.push_back(record("done" + std::to_string(i), i, State::Cancelled));
  for (int i = 0; i < 100; ++i) mixed.push_back(record("live" + std::to_string(i), 500 - i));
  ScheduledInput repeating = record("rep", 5, State::Sent);
  // The schedule keeps this record active even though its state is Sent.
  repeating.repeat = RepeatSchedule{1000, 0, 0, 0, 0};
  ScheduledInput cancelled_plan = repeating;
  cancelled_plan.id = "cancelled-plan";
  // Cancelling does finish a plan, so this copy belongs to the finished group.
  cancelled_plan.state = State::Cancelled;
  mixed.push_back(repeating);
  mixed.push_back(cancelled_plan);
  order_and_cap_scheduled_inputs(mixed);
  // 101 active records (the repeating Sent plan among them), then 27 finished ones.
  ASSERT_EQ(mixed.size(), 128u);
  EXPECT_EQ(mixed[0].id, "rep");
  EXPECT_EQ(mixed[1].due_at_ms, 401);
  EXPECT_EQ(mixed[100].due_at_ms, 500);
  // Active records take 101 of the 128 places and leave 27. done0 to done5 fill six, the cancelled
  // plan follows with the same due time of 5 as done5, and done6 to done25 fill the other twenty.
  EXPECT_EQ(mixed[101].id, "done0");
  EXPECT_EQ(mixed[106].id, "done5");
  EXPECT_EQ(mixed[107].id, "cancelled-plan");
  EXPECT_EQ(mixed.back().id, "done25");

  std::vector<ScheduledInput> rounds;
  for (int i = 0; i < 260; ++i) {
    // Sent and skipped rounds alternate, as both count as finished history.
    ScheduledInput round = record("r" + std::to_string(i), 10, i % 2 ? State::Skipped : State::Sent);
    round.repeat_origin = "plan";
    // Due times are equal, so age comes from the creation time alone: r0 is the newest at 1000 and
    // r259 the oldest at 741.
    round.created_at_ms = 1000 - i;
    rounds.push_back(round);
  }
  // A paused round is not finished, so it comes on top of the history limit and is sorted to the
  // front.
  ScheduledInput paused = record("paused", 10, State::Paused);
  paused.repeat_origin = "plan";
  rounds.push_back(paused);
  order_and_cap_scheduled_inputs(rounds);
  // The limit for rounds is 256, not the 128 seen above. Of 260 rounds the four oldest, r256 to
  // r259, are dropped, and the paused one makes 257.
  ASSERT_EQ(rounds.size(), 257u);
  EXPECT_EQ(rounds[0].id, "paused");
  for (const auto& r : rounds) EXPECT_TRUE(r.id != "r259" && r.id != "r256") << r.id;
}

// Plans saved before the repeat counts existed must load, not take the whole file down with them.
TEST(ScheduledInputs, RepeatPlanWithoutCountsLoadsWithBothZero) {
  testing_support::TempFolder temp;
  const fs::path path = temp.path() / "scheduled_inputs.json";
  write_file(
      path,
      R"([{"id":"a","session_idx":1,"session_token":"t","tool":"c","target_label":"l","text":"x","submit":true,
           "wait_for_ready":false,"due_at_ms":1,"created_at_ms":1,"state":"Scheduled",
           "repeat":{"interval_ms":60000,"anchor_at_ms":5,"bound_at_ms":0}},
          {"id":"b","session_idx":2,"session_token":"t","tool":"c","target_label":"l","text":"y","submit":true,
           "wait_for_ready":false,"due_at_ms":2,"created_at_ms":1,"state":"Scheduled",
           "repeat":{"interval_ms":1000,"anchor_at_ms":0,"bound_at_ms":0,"sent_count":4}}])");
  // The first plan lacks both counts and the second lacks only the skipped count. Each missing
  // count has to default separately, so the second keeps its 4 sent rounds.
  auto loaded = load_scheduled_inputs(path);
  ASSERT_EQ(loaded.size(), 2u);
  ASSERT_TRUE(loaded[0].repeat);
  EXPECT_EQ(*loaded[0].repeat, (RepeatSchedule{60000, 5, 0, 0, 0}));
  ASSERT_TRUE(loaded[1].repeat);
  EXPECT_EQ(*loaded[1].repeat, (RepeatSchedule{1000, 0, 0, 4, 0}));
}

TEST(ScheduledInputs, StoreWritesAndKeepsDamagedFiles) {
  testing_support::TempFolder temp;
  std::optional<fs::path> path = temp.path() / "scheduled_inputs.json";
  // Before the first save there is no file, and that reads as an empty list.
  EXPECT_TRUE(load_scheduled_inputs(path).empty());
  // Without a path the write must return an error and not pass silently, since the caller would
  // otherwise believe the inputs were stored.
  EXPECT_EQ(write_scheduled_inputs_json(std::nullopt, {}).error().message,
            "Scheduled-input storage is unavailable");
  // Given as b then a, the records come back by due time, with a first.
  ASSERT_TRUE(write_scheduled_inputs_json(path, {record("b", 2), record("a", 1)}));
  auto loaded = load_scheduled_inputs(path);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].id, "a");

  // Blanks around and inside the array are still valid JSON.
  write_file(*path, "  [ ]  ");
  EXPECT_TRUE(load_scheduled_inputs(path).empty());
  // An id that is a number makes the record, and with it the list, unreadable.
  write_file(*path, "[{\"id\": 1}]");
  EXPECT_TRUE(load_scheduled_inputs(path).empty());
  ::testing::internal::CaptureStderr();
  // The save replaces the damaged file, but its old text has to survive in the copy checked below.
  save_scheduled_inputs(path, {record("c", 3)});
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(damaged_copy_path(*path)), "[{\"id\": 1}]");
  EXPECT_EQ(load_scheduled_inputs(path).size(), 1u);

  // A failing write reports its error and leaves the previous file as it was.
  const std::string before = read_file(*path);
  // Taking write permission from the folder, not from the file, is what makes the next write fail.
  fs::permissions(temp.path(), fs::perms::owner_read | fs::perms::owner_exec);
  // This has to be asked while the permission is still missing. Root can write regardless, so the
  // failure cannot be produced for that user and the checks are skipped.
  const bool can_write_anyway = ::access(temp.path().c_str(), W_OK) == 0;  // running as root
  auto refused = write_scheduled_inputs_json(path, {});
  // Permission is given back before the checks, so the folder is writable again whatever they
  // find.
  fs::permissions(temp.path(), fs::perms::owner_all);
  if (!can_write_anyway) {
    EXPECT_FALSE(refused);
    EXPECT_EQ(read_file(*path), before);
  }
}

// The deadline of 6000 is there so that clearing it on restart can be seen.
ScheduledInput plan(std::string id, State state) {
  ScheduledInput r = record(std::move(id), 5000, state);
  r.repeat = RepeatSchedule{60000, 5000, 100, 0, 0};
  r.ready_deadline_ms = 6000;
  return r;
}

// Carries the same deadline as a plan, but a round is expected to keep it when it is settled.
ScheduledInput round_of(std::string id, std::string origin, State state) {
  ScheduledInput r = record(std::move(id), 5000, state);
  r.repeat_origin = std::move(origin);
  r.ready_deadline_ms = 6000;
  return r;
}

TEST(ScheduledInputsRestart, SettlesEachKindOfRecord) {
  const std::string paused(kRestartPausedMessage);
  const std::string interrupted(kDeliveryInterruptedMessage);
  struct Case {
    const char* label;
    ScheduledInput before;
    std::optional<State> state;  // none: unchanged
    std::optional<std::string> last_error;
    std::optional<std::int64_t> ready_deadline_ms;
  };
  // Plans in any unfinished state other than Paused become Paused and lose their deadline. A
  // one-off is touched only while Sending, because a scheduled or waiting one can still go ahead.
  // A round is settled even when merely scheduled or waiting, and keeps its deadline of 6000.
  const Case cases[] = {
      {"scheduled plan", plan("p", State::Scheduled), State::Paused, paused, std::nullopt},
      {"waiting plan", plan("p", State::WaitingForAgent), State::Paused, paused, std::nullopt},
      {"sending plan", plan("p", State::Sending), State::Paused, paused, std::nullopt},
      {"plan needing attention", plan("p", State::NeedsAttention), State::Paused, paused, std::nullopt},
      {"paused plan", plan("p", State::Paused), std::nullopt, std::nullopt, std::nullopt},
      {"cancelled plan", plan("p", State::Cancelled), std::nullopt, std::nullopt, std::nullopt},
      {"sending one-off", record("o", 1, State::Sending), State::NeedsAttention, interrupted, std::nullopt},
      {"scheduled one-off", record("o", 1, State::Scheduled), std::nullopt, std::nullopt, std::nullopt},
      {"waiting one-off", record("o", 1, State::WaitingForAgent), std::nullopt, std::nullopt, std::nullopt},
      {"sent one-off", record("o", 1, State::Sent), std::nullopt, std::nullopt, std::nullopt},
      {"scheduled round", round_of("r", "p", State::Scheduled), State::NeedsAttention, interrupted, 6000},
      {"waiting round", round_of("r", "p", State::WaitingForAgent), State::NeedsAttention, interrupted, 6000},
      {"sending round", round_of("r", "p", State::Sending), State::NeedsAttention, interrupted, 6000},
      {"skipped round", round_of("r", "p", State::Skipped), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<ScheduledInput> records = {c.before};
    const bool changed = apply_restart_rules(records);
    ASSERT_EQ(records.size(), 1u);
    // The return value must agree with the table, since a caller can use it to decide whether the
    // list needs saving.
    EXPECT_EQ(changed, c.state.has_value());
    if (!c.state) {
      EXPECT_EQ(records[0], c.before);
      continue;
    }
    // The expected record starts as a copy of the input with three fields replaced, so a change to
    // any other field fails the comparison.
    ScheduledInput expected = c.before;
    expected.state = *c.state;
    expected.last_error = c.last_error;
    expected.ready_deadline_ms = c.ready_deadline_ms;
    EXPECT_EQ(records[0], expected);
  }
}

// A plan caught mid-delivery, written to a real store and settled as start-up does.
TEST(ScheduledInputsRestart, InterruptedPlanIsSavedSettled) {
  testing_support::TempFolder temp;
  const std::optional<fs::path> path = temp.path() / "scheduled_inputs.json";
  // The plan and its round are both mid-delivery, and the one-off is still ahead. The three cover
  // one record of each kind in a single file.
  save_scheduled_inputs(path, {plan("p", State::Sending), round_of("p-round-5000", "p", State::Sending),
                               record("o", 9000, State::Scheduled)});

  std::vector<ScheduledInput> loaded = load_scheduled_inputs(path);
  ASSERT_EQ(loaded.size(), 3u);
  ASSERT_TRUE(apply_restart_rules(loaded));
  // Without this save the file would still say Sending, because the rules changed only the list in
  // memory.
  save_scheduled_inputs(path, loaded);

  const std::vector<ScheduledInput> again = load_scheduled_inputs(path);
  // The store orders records on save; the settled records themselves survive unchanged.
  EXPECT_TRUE(std::is_permutation(again.begin(), again.end(), loaded.begin(), loaded.end()));
  // Returns a copy of the record with this id. The id must be present, as the search result is
  // dereferenced without a check.
  auto by_id = [&](std::string_view id) {
    return *std::find_if(again.begin(), again.end(), [&](const ScheduledInput& r) { return r.id == id; });
  };
  EXPECT_EQ(by_id("p").state, State::Paused);
  EXPECT_EQ(by_id("p").last_error, std::string(kRestartPausedMessage));
  // Plan and round end differently: the plan waits to be resumed, while the round asks for
  // attention because its delivery may or may not have gone through.
  EXPECT_EQ(by_id("p-round-5000").state, State::NeedsAttention);
  EXPECT_EQ(by_id("p-round-5000").last_error, std::string(kDeliveryInterruptedMessage));
  EXPECT_EQ(by_id("o").state, State::Scheduled);
  EXPECT_FALSE(by_id("o").last_error);

  // Only finished records and waiting one-offs: nothing to settle.
  std::vector<ScheduledInput> quiet = {record("a", 1, State::Sent), record("b", 2, State::Scheduled),
                                       plan("c", State::Paused)};
  // The plan that is already paused counts as settled too, so the pass reports no change and a
  // second restart would not alter it.
  EXPECT_FALSE(apply_restart_rules(quiet));
}

}  // namespace
}  // namespace velbrin::stores
