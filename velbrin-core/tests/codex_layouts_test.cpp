/*
 * Checks that Codex sessions are found and read alike whether their rollout file is of the older
 * layout, the current one, or compressed. Each test that needs files copies a fixture home into
 * its own temporary folder, then runs the listing, file reading, prompt history or index code on
 * it. The compressed fixture's text is also rebuilt here in full, so reads of the compressed file
 * can be compared with it byte for byte. Other cases cover damaged files and the two forms in
 * which a user prompt is recorded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "project_view/codex/codex_rollout.h"
#include "project_view/codex/codex_rollout_index.h"
#include "project_view/codex/codex_status.h"
#include "project_view/codex/codex_store.h"
#include "project_view/file_windows.h"
#include "project_view/prompt_history.h"
#include "project_view/utc_timestamp.h"
#include "testing/temp_folder.h"

namespace velbrin::project_view {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A Codex home holding a rollout of the older layout, one of the current layout, one of the
// current layout compressed, and one caught halfway through being compressed.
constexpr std::string_view kOlder = "0198a000-0000-7000-8000-000000000001";
// This is the rollout with both a plain file and a .zst beside it; the tests expect the plain one
// to be used and the session to count once.
constexpr std::string_view kCurrent = "019b1000-0000-7000-8000-000000000002";
// The same id stands in the compressed file's name and in its session_meta line, so both ways of
// finding it can be checked.
constexpr std::string_view kCompressed = "019b0000-0000-7000-8000-000000000003";
// Equal to the cwd in the rebuilt session_meta line, by which the sessions are asked for.
constexpr std::string_view kProject = "/work/my_proj.v2";

// Works on a copy, so a test may add or cut files without touching the fixtures or another test's
// home.
struct LayoutsHome {
  TempFolder folder;
  fs::path home;
  LayoutsHome() {
    // A recursive copy of a directory into an existing one puts its contents there, so .codex ends
    // up directly under the temporary folder.
    fs::copy(fs::path(VELBRIN_TEST_FIXTURES) / "codex_layouts", folder.path(), fs::copy_options::recursive);
    home = folder.path() / ".codex";
  }
  fs::path sessions() const { return home / "sessions"; }
  fs::path compressed() const {
    return sessions() /
           "2026/11/30/rollout-2026-11-30T15-00-00-019b0000-0000-7000-8000-000000000003.jsonl.zst";
  }
  fs::path current() const {
    return sessions() / "2026/12/01/rollout-2026-12-01T09-00-00-019b1000-0000-7000-8000-000000000002.jsonl";
  }
};

// The decompressed text of the compressed fixture, as written before it was compressed.
std::string compressed_fixture_text() {
  const std::string id(kCompressed);
  // The ordinal is also the last digit of the seconds, so it has to stay below 10: ordinal 4 gives
  // 15:00:04.000Z.
  auto item = [&](int ordinal, std::string_view turn, std::string_view body) {
    return "{\"timestamp\":\"2026-11-30T15:00:0" + std::to_string(ordinal) +
           ".000Z\",\"ordinal\":" + std::to_string(ordinal) +
           ",\"type\":\"event_msg\",\"payload\":{\"type\":\"item_completed\",\"thread_id\":\"" + id +
           "\",\"turn_id\":\"" + std::string(turn) + "\",\"item\":" + std::string(body) + "}}\n";
  };
  // Must stay equal to the fixture's decompressed bytes, down to key order and the final newline;
  // a change to one needs the same change to the other.
  return "{\"timestamp\":\"2026-11-30T15:00:00.000Z\",\"ordinal\":0,\"type\":\"session_meta\",\"payload\":{"
         "\"id\":"
         "\"" +
         id +
         "\",\"timestamp\":\"2026-11-30T15:00:00.000Z\",\"cwd\":\"/work/my_proj.v2\",\"originator\":"
         "\"codex_cli_rs\",\"cli_version\":\"0.177.3\",\"source\":\"cli\",\"history_mode\":\"paginated\"}}\n"
         "{\"timestamp\":\"2026-11-30T15:00:01.000Z\",\"ordinal\":1,\"type\":\"turn_context\",\"payload\":{"
         "\"cwd\":"
         "\"/work/my_proj.v2\",\"model\":\"gpt-5.5-codex\",\"effort\":\"medium\"}}\n" +
         item(
             2, "t1",
             R"({"type":"UserMessage","id":"i1","content":[{"type":"text","text":"compressed first prompt"}]})") +
         item(3, "t1", R"({"type":"AgentMessage","id":"i2","text":"Done."})") +
         item(
             4, "t2",
             R"({"type":"UserMessage","id":"i3","content":[{"type":"text","text":"compressed last prompt"}]})") +
         "{\"timestamp\":\"2026-11-30T15:00:05.000Z\",\"ordinal\":5,\"type\":\"event_msg\",\"payload\":{"
         "\"type\":"
         "\"token_count\",\"info\":{\"last_token_usage\":{\"total_tokens\":5000},\"model_context_window\":"
         "272000}"
         "}}\n";
}

TEST(CodexLayouts, EveryLayoutIsListedOnceWithItsPrompt) {
  LayoutsHome fixture;
  const SessionList sessions = CodexSource(fixture.home).list_sessions(kProject);
  ASSERT_TRUE(sessions);
  // The map keeps one title per id and would hide a session listed twice, so the appearances are
  // counted separately.
  std::map<std::string, std::string> titles;
  std::map<std::string, int> seen;
  for (const SessionMeta& meta : *sessions) {
    titles[meta.id] = meta.title;
    ++seen[meta.id];
  }
  // The compressed rollout holds two prompts, and its title is the last of them.
  EXPECT_EQ(titles,
            (std::map<std::string, std::string>{{std::string(kOlder), "older layout prompt"},
                                                {std::string(kCurrent), "current layout prompt"},
                                                {std::string(kCompressed), "compressed last prompt"}}));
  EXPECT_EQ(seen[std::string(kCurrent)], 1) << "the plain copy of a rollout being compressed is the one read";
  for (const SessionMeta& meta : *sessions) {
    if (meta.id == kCompressed) {
      // The start is the time of the session_meta line, not that of the first prompt four lines
      // into the minute's records.
      EXPECT_EQ(meta.started_at_ms, session_time_ms(*parse_utc_timestamp("2026-11-30T15:00:00Z")));
    }
  }
}

TEST(CodexLayouts, RolloutFileNames) {
  LayoutsHome fixture;
  struct Case {
    fs::path path;
    bool listed;
  };
  // A .zst counts only when no plain file of the same name stands beside it, so the
  // half-compressed rollout is listed by its plain path alone.
  const Case cases[] = {
      {fixture.compressed(), true},
      {fixture.current(), true},
      {fs::path(fixture.current().string() + ".zst"), false},  // its plain copy is still there
      {fixture.sessions() / "notes.txt", false},
      {fixture.sessions() / "rollout.jsonl.gz", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_listed_rollout(c.path), c.listed) << c.path;
  EXPECT_EQ(rollout_id_from_file_name(fixture.compressed().filename().string()), std::string(kCompressed));
  std::set<std::string> ids;
  // The ids go into a set, so this shows that each layout is recognised but not how many files
  // gave the same id.
  collect_rollout_ids(fixture.sessions(), ids);
  EXPECT_EQ(ids,
            (std::set<std::string>{std::string(kOlder), std::string(kCurrent), std::string(kCompressed)}));
}

TEST(CodexLayouts, CompressedRolloutReadsAsItsText) {
  LayoutsHome fixture;
  const std::string text = compressed_fixture_text();
  EXPECT_EQ(read_bounded_file(fixture.compressed(), 1 << 20), text);
  // The limit applies to the decompressed size and is inclusive: exactly text.size() bytes pass,
  // and one byte less gives nullopt rather than a shortened text.
  EXPECT_EQ(read_bounded_file(fixture.compressed(), text.size()), text);
  EXPECT_EQ(read_bounded_file(fixture.compressed(), text.size() - 1), std::nullopt) << "over the limit";
  struct Case {
    std::size_t window;
    bool whole;
  };
  // The window sizes lie on both sides of the text's length. One byte short must report a partial
  // tail; an exact fit already counts as whole.
  for (const Case& c :
       {Case{16, false}, Case{text.size() - 1, false}, Case{text.size(), true}, Case{1 << 16, true}}) {
    const std::optional<FileTail> tail = read_file_tail_window(fixture.compressed(), c.window);
    ASSERT_TRUE(tail) << c.window;
    // The min keeps the subtraction from wrapping below zero when the window is larger than the
    // text; the whole text is then expected.
    EXPECT_EQ(tail->text, text.substr(text.size() - std::min(c.window, text.size()))) << c.window;
    EXPECT_EQ(tail->whole, c.whole) << c.window;
  }
  HeadLines lines(fixture.compressed());
  const std::optional<std::string_view> first = lines.next();
  ASSERT_TRUE(first);
  // A line comes back without its newline.
  EXPECT_EQ(*first, text.substr(0, text.find('\n')));
  EXPECT_EQ(read_rollout_cwd(fixture.compressed()), kProject);
  // The head is cut at a byte count, here in the middle of the first line.
  EXPECT_EQ(read_codex_head(fixture.compressed(), 10), text.substr(0, 10));
  EXPECT_EQ(read_codex_token_usage(fixture.compressed()), (CodexTokenUsage{5000, 272000}));
}

TEST(CodexLayouts, ADamagedCompressedRolloutEndsWhereItsReadablePartEnds) {
  LayoutsHome fixture;
  const std::string text = compressed_fixture_text();
  const fs::path cut = fixture.folder.path() / "cut.jsonl.zst";
  fs::copy_file(fixture.compressed(), cut);
  // Half a compressed file stands for a write that stopped midway: its start is intact and its end
  // is gone.
  fs::resize_file(cut, fs::file_size(cut) / 2);
  const std::optional<std::string> read = read_bounded_file(cut, 1 << 20);
  ASSERT_TRUE(read);
  EXPECT_LT(read->size(), text.size());
  // Any prefix passes, even an empty one, because how much can be recovered depends on where the
  // compressed blocks end. What must not appear is text that differs from the original.
  EXPECT_EQ(*read, text.substr(0, read->size()));
  const fs::path garbage = fixture.folder.path() / "garbage.jsonl.zst";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // it is read below.
  std::ofstream(garbage, std::ios::binary) << "not compressed at all\n";
  // A file that opens but can't be decompressed reads as empty, while a missing one gives nullopt,
  // so callers can tell the two apart.
  EXPECT_EQ(read_bounded_file(garbage, 1 << 20), "");
  HeadLines lines(garbage);
  EXPECT_EQ(lines.next(), std::nullopt);
  EXPECT_EQ(read_bounded_file(fixture.folder.path() / "missing.jsonl.zst", 1 << 20), std::nullopt);
}

TEST(CodexLayouts, UserPromptsInEitherForm) {
  struct Case {
    const char* name;
    std::string line;
    std::optional<std::string> prompt;
  };
  // The agent item carries the word UserMessage as its text, so a plain search for that word would
  // wrongly take it for a prompt. An item_started record is passed over too; the prompt counts
  // once the item is completed.
  const Case cases[] = {
      {"older event", R"({"type":"event_msg","payload":{"type":"user_message","message":"fix it"}})",
       "fix it"},
      {"current item",
       R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"type":"text","text":"fix it"}]}}})",
       "fix it"},
      {"current item, image first",
       R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"type":"image","url":"x"},{"type":"text","text":"look"}]}}})",
       "look"},
      {"current slash command passed over",
       R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"UserMessage","content":[{"type":"text","text":"/status"}]}}})",
       std::nullopt},
      {"agent item is no prompt",
       R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"AgentMessage","text":"UserMessage"}}})",
       std::nullopt},
      {"started item is not yet a prompt",
       R"({"type":"event_msg","payload":{"type":"item_started","item":{"type":"UserMessage","content":[{"type":"text","text":"x"}]}}})",
       std::nullopt},
  };
  // Both functions get the same single line, so finding the first prompt in a text and reading one
  // line's prompt have to agree on what counts.
  for (const Case& c : cases) {
    EXPECT_EQ(first_codex_user_message(c.line), c.prompt) << c.name;
    EXPECT_EQ(codex_line_user_prompt(c.line), c.prompt) << c.name;
  }
  const std::vector<PromptEntry> history = codex_prompt_history(compressed_fixture_text(), false);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].text, "compressed first prompt");
  EXPECT_EQ(history[1].text, "compressed last prompt");
  // The time is that of the prompt's own record, ordinal 4, not the session's start.
  EXPECT_EQ(history[1].timestamp_ms, utc_timestamp_ms("2026-11-30T15:00:04.000Z"));
}

TEST(CodexLayouts, PromptHistoryAndIndexReadCompressedRollouts) {
  LayoutsHome fixture;
  const std::vector<PromptEntry> history =
      load_local_prompt_history(false, AgentKind::Codex, {std::nullopt, fixture.home}, kProject);
  // Compared as a set, so neither the order of entries nor a repeated text matters here.
  std::set<std::string> texts;
  for (const PromptEntry& entry : history) texts.insert(entry.text);
  EXPECT_EQ(texts, (std::set<std::string>{"older layout prompt", "current layout prompt",
                                          "compressed first prompt", "compressed last prompt"}));
  CodexRolloutIndex index;
  // The index is filled by this call, so it has to come before the lookups.
  index.refresh(fixture.home, false);
  EXPECT_EQ(index.paths_by_id().at(std::string(kCompressed)), fixture.compressed());
  EXPECT_EQ(index.paths_by_id().at(std::string(kCurrent)), fixture.current());
  // Three ids, although the home holds four rollout files: the plain and compressed copies of one
  // session make a single entry.
  EXPECT_EQ(index.entries().size(), 3u);
}

}  // namespace
}  // namespace velbrin::project_view
