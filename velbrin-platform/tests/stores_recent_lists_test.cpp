/*
 * Checks three small stores that each keep a capped, newest-first list in a JSON file: live share
 * rooms, hidden prompts and recent locations. Each test points a store at a path in its own
 * temporary folder, records entries through the store's functions, then reads back either the list
 * or the raw file text. Steps within a test build on the file left by the steps before them, so
 * their order matters. Later steps overwrite the file by hand to show which JSON forms load and
 * which make the whole list read as empty.
 */
#include <gtest/gtest.h>

#include "stores/hidden_prompts.h"
#include "stores/recent_live_shares.h"
#include "stores/recent_locations.h"
#include "stores_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::stores {
namespace {

using test::read_file;
using test::write_file;
namespace fs = std::filesystem;
namespace target = projects::target;

// Only the id and the time vary, so each check below turns on identity and age alone.
RecentLiveShare room(std::string id, std::int64_t at) {
  return RecentLiveShare{id, "T", "claude", "/p", "host", "broker", at};
}

TEST(RecentLiveShares, RecordReportsDroppedRooms) {
  testing_support::TempFolder temp;
  std::optional<fs::path> path = temp.path() / "recent_live_shares.json";
  auto first = record_recent_live_share(path, room("r0", 0));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->empty());
  // The raw text is compared, so indentation, key order and the missing final newline are all part
  // of the expected form.
  EXPECT_EQ(read_file(*path),
            "[\n  {\n    \"room_id\": \"r0\",\n    \"title\": \"T\",\n    \"tool\": \"claude\",\n    "
            "\"project_path\": "
            "\"/p\",\n    \"host_label\": \"host\",\n    \"broker_host\": \"broker\",\n    "
            "\"connected_at_ms\": 0\n  }\n]");
  // Together with r0 this makes eight rooms at times 0 to 7, which fills the list exactly.
  for (int i = 1; i < 8; ++i) record_recent_live_share(path, room("r" + std::to_string(i), i));
  // r1 is already stored, so it is refreshed to time 50 instead of added, and nothing falls out.
  EXPECT_EQ(*record_recent_live_share(path, room("r1", 50)), std::vector<std::string>{});
  // Ids are case-sensitive, so R1 is a ninth room. At time -1 it is older than r0 at 0, so the
  // room just recorded is itself the one dropped and reported.
  EXPECT_EQ(*record_recent_live_share(path, room("R1", -1)), std::vector<std::string>{"R1"});
  // Now r0 at time 0 is the oldest of nine and makes way for r8.
  EXPECT_EQ(*record_recent_live_share(path, room("r8", 8)), std::vector<std::string>{"r0"});
  EXPECT_EQ(load_recent_live_shares(path).front(), room("r1", 50));

  // A hand-edited file of 12: the load keeps 8, and only the one pushed out of those is reported.
  std::vector<RecentLiveShare> twelve;
  // Times run from 100 to 111, so a load keeps h4 to h11. Adding "new" then drops h4, while h0 to
  // h3 are never reported because the load had already left them out.
  for (int i = 0; i < 12; ++i) twelve.push_back(room("h" + std::to_string(i), 100 + i));
  ASSERT_TRUE(save_recent_live_shares(path, twelve));
  EXPECT_EQ(*record_recent_live_share(path, room("new", 1000)), std::vector<std::string>{"h4"});
  EXPECT_EQ(load_recent_live_shares(path).size(), 8u);

  EXPECT_TRUE(forget_recent_live_share(path, "absent"));
  // Two entries share the id x, and forgetting x must leave neither of them behind.
  save_recent_live_shares(path, {room("x", 1), room("x", 2), room("y", 3)});
  EXPECT_TRUE(forget_recent_live_share(path, "x"));
  EXPECT_EQ(load_recent_live_shares(path), std::vector<RecentLiveShare>{room("y", 3)});

  // An object at the top level, a null title, an empty file and a positional entry with six of its
  // seven values each make the load return an empty list.
  for (const char* text : {"{}", R"([{"room_id":"a","title":null,"tool":"","project_path":"","host_label":"",
      "broker_host":"","connected_at_ms":1}])",
                           "", R"([["a","b","c","d","e","f"]])"}) {
    write_file(*path, text);
    EXPECT_TRUE(load_recent_live_shares(path).empty()) << text;
  }
  // With all seven values in field order, the positional form loads, and a negative time is
  // accepted.
  write_file(*path, R"([["a","b","c","d","e","f",-3]])");
  EXPECT_EQ(load_recent_live_shares(path),
            (std::vector<RecentLiveShare>{{"a", "b", "c", "d", "e", "f", -3}}));

  // Without a path there is nowhere to record, so that fails, but forgetting succeeds because
  // nothing is stored.
  EXPECT_FALSE(record_recent_live_share(std::nullopt, room("r", 1)));
  EXPECT_TRUE(forget_recent_live_share(std::nullopt, "r"));
  fs::remove(*path);
  // A directory standing where the file should be forces the save to fail, which must give an
  // empty result and a message on stderr.
  fs::create_directory(*path);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(record_recent_live_share(path, room("r", 1)));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("recent-live-shares save failed: "),
            std::string::npos);
}

HiddenCommonPrompt hidden(std::string key, std::int64_t at, std::string project = "/p") {
  return HiddenCommonPrompt{{"claude", "local", std::move(project)}, std::move(key), at};
}

// Writes the rendered list directly, so a test can store more entries than hiding would keep. The
// path must be set, since it is dereferenced unchecked.
void save_hidden_list(const std::optional<fs::path>& path, const std::vector<HiddenCommonPrompt>& list) {
  write_file(*path, *render_hidden_common_prompts(list));
}

TEST(HiddenPrompts, HideDedupesAndCaps) {
  testing_support::TempFolder temp;
  std::optional<fs::path> path = temp.path() / "hidden_common_prompts.json";
  // A key made only of blanks is ignored so completely that no file is created.
  hide_common_prompt(path, hidden("  \t", 1));
  EXPECT_FALSE(fs::exists(*path));
  hide_common_prompt(path, hidden("run tests", 1));
  hide_common_prompt(path, hidden("run tests", 1, "/other"));
  // Scope and key together identify an entry. This call therefore refreshes the first one to time
  // 5, while the same key under /other stays separate, leaving two entries.
  hide_common_prompt(path, hidden("run tests", 5));
  auto list = load_hidden_common_prompts(path);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], hidden("run tests", 5));
  hide_common_prompt(path, hidden("x", 0));
  save_hidden_list(path, {hidden("one", 9)});
  EXPECT_EQ(
      read_file(*path),
      "[\n  {\n    \"scope\": {\n      \"tool\": \"claude\",\n      \"target\": \"local\",\n      "
      "\"project_path\": \"/p\"\n    },\n    \"prompt_key\": \"one\",\n    \"hidden_at_ms\": 9\n  }\n]");

  // 600 entries in scrambled order load as the 512 newest.
  std::vector<HiddenCommonPrompt> many;
  // 7919 shares no factor with 600, so the times are a permutation of 0 to 599: k0 gets 0, k1 gets
  // 119, and so on. The newest 512 are then 599 down to 88.
  for (int i = 0; i < 600; ++i) many.push_back(hidden("k" + std::to_string(i), (i * 7919) % 600));
  save_hidden_list(path, many);
  list = load_hidden_common_prompts(path);
  ASSERT_EQ(list.size(), kHiddenPromptCap);
  EXPECT_EQ(list.front().hidden_at_ms, 599);
  EXPECT_EQ(list.back().hidden_at_ms, 88);
  // With 512 stored, an older entry is dropped at once and a newer one pushes out the oldest.
  hide_common_prompt(path, hidden("older", 1));
  EXPECT_EQ(load_hidden_common_prompts(path).back().hidden_at_ms, 88);
  hide_common_prompt(path, hidden("newest", 5000));
  list = load_hidden_common_prompts(path);
  EXPECT_EQ(list.size(), kHiddenPromptCap);
  EXPECT_EQ(list.front().prompt_key, "newest");
  // The entry at time 88 made room for the new one, so 89 is now the oldest.
  EXPECT_EQ(list.back().hidden_at_ms, 89);

  // Positional and keyed entries can be mixed in one file, keys may come in any order, and an
  // unknown key is ignored. Both times are 3, and the file's order is kept.
  write_file(*path, R"([[["claude","local","/p"],"a",3], {"prompt_key":"b","hidden_at_ms":3,"extra":1,
      "scope":{"project_path":"/p","tool":"claude","target":"local"}}])");
  list = load_hidden_common_prompts(path);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], hidden("b", 3));
  // The second text lacks the hidden time and the third has a scope of two values instead of
  // three.
  for (const char* text : {"{}", R"([{"scope":["a","b","c"],"prompt_key":"k"}])", R"([[["a","b"],"k",1]])"}) {
    write_file(*path, text);
    EXPECT_TRUE(load_hidden_common_prompts(path).empty()) << text;
  }
}

RecentLocation location(projects::ProjectTarget t, std::string path, std::int64_t ts,
                        std::string agent = "claude") {
  return RecentLocation{std::move(t), std::move(path), std::move(agent), ts};
}

TEST(RecentLocations, RecordForgetAndTargets) {
  testing_support::TempFolder temp;
  std::optional<fs::path> path = temp.path() / "recent_locations.json";
  record_recent_location(path, location(target::Ssh{"h", "u", std::nullopt}, "/srv", -5, "codex"));
  EXPECT_EQ(read_file(*path), test::fixture("recent_locations.ssh.json"));

  // An explicit port 22 is a different target from no port, so this adds an entry. The call for
  // Ssh without a port two lines on matches the very first one despite its new agent, hence three
  // entries and not four.
  record_recent_location(path, location(target::Ssh{"h", "u", 22}, "/srv", 1));
  record_recent_location(path, location(target::Local{}, "/SRV", 2));
  record_recent_location(path, location(target::Ssh{"h", "u", std::nullopt}, "/srv", 3, "opencode"));
  auto list = load_recent_locations(path);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], location(target::Ssh{"h", "u", std::nullopt}, "/srv", 3, "opencode"));

  // Three entries plus twelve at times 10 to 21 exceed the cap of ten. The three older ones go
  // first, then /0 and /1, which leaves /2 as the last.
  for (int i = 0; i < 12; ++i)
    record_recent_location(path, location(target::Wsl{"D"}, "/" + std::to_string(i), 10 + i));
  list = load_recent_locations(path);
  ASSERT_EQ(list.size(), kRecentLocationCap);
  EXPECT_EQ(list.back().path, "/2");

  const std::string before = read_file(*path);
  // The timestamp is compared as well as the text, because a rewrite with identical content would
  // not show in the text.
  const auto stamp = fs::last_write_time(*path);
  // The distribution name is matched by case, so "d" finds nothing and the file must not be
  // written.
  forget_recent_location(path, target::Wsl{"d"}, "/5");
  EXPECT_EQ(read_file(*path), before);
  EXPECT_EQ(fs::last_write_time(*path), stamp);
  forget_recent_location(path, target::Wsl{"D"}, "/5");
  EXPECT_EQ(load_recent_locations(path).size(), 9u);

  // Keys may come in any order, and a target without a port reads as having none.
  write_file(*path,
             R"([{"ts_ms":1,"agent":"a","path":"/x","target":{"user":"u","host":"h","target":"ssh"}}])");
  EXPECT_EQ(load_recent_locations(path),
            std::vector{location(target::Ssh{"h", "u", std::nullopt}, "/x", 1, "a")});
  // In turn: no agent, a target name in the wrong case, a port above 65535, a repeated key inside
  // the target, a top-level object and an empty file.
  const char* damaged[] = {
      R"([{"ts_ms":1,"path":"/x","target":{"target":"local"}}])",
      R"([{"ts_ms":1,"agent":"a","path":"/x","target":{"target":"Local"}}])",
      R"([{"ts_ms":1,"agent":"a","path":"/x","target":{"target":"ssh","host":"h","user":"u","port":70000}}])",
      R"([{"ts_ms":1,"agent":"a","path":"/x","target":{"target":"local","target":"wsl"}}])",
      "{}",
      "",
  };
  for (const char* text : damaged) {
    write_file(*path, text);
    EXPECT_TRUE(load_recent_locations(path).empty()) << text;
  }
  // A distro is unknown to a local target and is ignored, unlike the repeated key above, which
  // spoils the list.
  write_file(*path, R"([{"ts_ms":1,"agent":"a","path":"/x","target":{"target":"local","distro":"x"}}])");
  EXPECT_EQ(load_recent_locations(path), std::vector{location(target::Local{}, "/x", 1, "a")});
}

}  // namespace
}  // namespace velbrin::stores
