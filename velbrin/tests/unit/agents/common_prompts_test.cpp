// The common prompts of a session and the Codex memory migration instruction.

#include <gtest/gtest.h>

#include "agent_state/common_prompts.h"
#include "agents/codex/memory_migration_prompt.h"

namespace velbrin::agents {
namespace {

// Leaving out the time makes an untimed use, and leaving out the session makes a use without a
// session, so a test names only what it depends on.
agent_state::PromptHistoryEntry said(std::string text, std::optional<std::int64_t> at = std::nullopt,
                                     std::optional<std::string> session = std::nullopt) {
  return {std::move(text), at, std::move(session)};
}

// Keeps the order of the list, so one comparison checks the ranking, the merging and what was left
// out.
std::vector<std::string> texts(const std::vector<agent_state::CommonPrompt>& prompts) {
  std::vector<std::string> out;
  for (const agent_state::CommonPrompt& prompt : prompts) out.push_back(prompt.text);
  return out;
}

// The rows take the sort keys in turn: number of uses first, then the latest time, then the
// position in the history.
TEST(CommonPrompts, RanksByUseThenTimeThenPosition) {
  struct Case {
    const char* name;
    std::vector<agent_state::PromptHistoryEntry> history;
    std::vector<std::string> expected;
  };
  // In the first row the two spellings of "run the tests" merge into one prompt with two uses,
  // which beats the single "deploy". The text shown comes from the first occurrence with its inner
  // white space kept. In the second row three uses win although the other prompt was used at time
  // 99, so time matters only between equal counts.
  const std::vector<Case> cases{
      {"white space differences count as one prompt",
       {said("run  the\ttests"), said("deploy"), said(" run the\ntests ")},
       {"run  the\ttests", "deploy"}},
      {"three untimed uses beat two with the latest time",
       {said("old"), said("old"), said("old"), said("new", 90), said("new", 99)},
       {"old", "new"}},
      {"a timed prompt before an untimed one at equal use",
       {said("untimed"), said("timed", 5)},
       {"timed", "untimed"}},
      {"the later time first", {said("early", 1), said("late", 2)}, {"late", "early"}},
      {"then the earlier position", {said("first"), said("second")}, {"first", "second"}},
      {"blank prompts are never listed", {said("  \n\t"), said("real")}, {"real"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(texts(agent_state::build_common_prompts(c.history, {})), c.expected) << c.name;
}

TEST(CommonPrompts, ShowsTheLatestTimedOccurrenceAndCountsEveryUse) {
  // All three texts collapse to the key "fix it", which gives three uses. Time 30 replaces time 10
  // as the shown occurrence, and the untimed third use adds to the count without taking over the
  // label.
  const std::vector<agent_state::CommonPrompt> prompts = agent_state::build_common_prompts(
      {said("fix it", 10, "s-old"), said("fix  it ", 30, "s-new"), said("fix it", std::nullopt, "s-none")},
      {});
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].usage, "Used 3 times");
  EXPECT_EQ(prompts[0].session_label, "s-new")
      << "the later timed use is shown; an untimed one never replaces it";
  EXPECT_EQ(prompts[0].text, "fix  it") << "the shown text is trimmed, not collapsed";

  // The reverse order: the untimed use comes first and keeps its place, even though the second one
  // has a time.
  const std::vector<agent_state::CommonPrompt> untimed_first =
      agent_state::build_common_prompts({said("x", std::nullopt, "a"), said("x", 50, "b")}, {});
  EXPECT_EQ(untimed_first[0].session_label, "a") << "an untimed occurrence is never replaced";
}

TEST(CommonPrompts, PreviewIsTheFirstNonBlankLineCutTo96Characters) {
  const std::string long_line(120, 'y');
  // The first prompt opens with an empty line and one holding only blanks and a carriage return.
  // Both are passed over, and the next line has its runs of spaces collapsed. The second prompt's
  // first line has 120 characters and is cut to 96.
  const std::vector<agent_state::CommonPrompt> prompts = agent_state::build_common_prompts(
      {said("\n   \r\n  first   real line \r\nsecond"), said(long_line + "\nz")}, {});
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].preview, "first real line");
  EXPECT_EQ(prompts[1].preview, std::string(96, 'y'));
}

TEST(CommonPrompts, LeavesOutHiddenKeysAndKeepsEight) {
  // Twelve different prompts, then two more uses of number 3, one spelled with extra spaces. That
  // makes number 3 the most used, with three uses.
  std::vector<agent_state::PromptHistoryEntry> history;
  for (int i = 0; i < 12; ++i) history.push_back(said("prompt " + std::to_string(i)));
  history.push_back(said("prompt   3"));
  history.push_back(said("prompt 3"));
  // Hidden keys are matched against the collapsed text and taken out before the list is cut.
  // Without 0 and 3 ten prompts remain, and the first eight are 1, 2, 4, 5, 6, 7, 8 and 9. Cutting
  // to eight first would leave only six.
  const std::vector<agent_state::CommonPrompt> prompts =
      agent_state::build_common_prompts(history, {"prompt 3", "prompt 0"});
  ASSERT_EQ(prompts.size(), agent_state::kCommonPromptLimit);
  EXPECT_EQ(prompts.front().text, "prompt 1") << "a hidden prompt is never listed, however often used";
  EXPECT_EQ(prompts.back().text, "prompt 9");
}

}  // namespace
namespace {

TEST(MemoryMigrationPrompt, ListsTheChosenSectionsBetweenTheHeadingAndTheClosingLines) {
  MemoryMigrationScope scope{.project_path = "/work/app",
                             .archive_path = "/home/u/.codex/imported-claude-memory/projects/",
                             .agents_rules = true,
                             .archived_memory = true,
                             .dry_run = true};
  // Compares the whole text, so a change to any line, blank line or the order of sections shows up
  // here. The archive path already ends in a slash, and the sentence's full stop follows it
  // directly.
  EXPECT_EQ(codex_memory_migration_prompt(scope),
            "Inspect this project and migrate relevant Claude Code memory into Codex-native memory.\n"
            "Project path: /work/app\n"
            "\n"
            "Scope selected for this migration:\n"
            "- AGENTS.md rules: inspect existing agent instructions and preserve required rules for Codex.\n"
            "- archived imported Claude memory: read relevant local files under "
            "/home/u/.codex/imported-claude-memory/projects/.\n"
            "\n"
            "Start with a dry run: inspect sources, summarize proposed changes, and wait for review before "
            "applying "
            "edits.\n"
            "Keep the migration operational and concise; do not perform unrelated cleanup.");
}

TEST(MemoryMigrationPrompt, SshTargetsAskForExcerptsAndAnEmptyScopeSaysSo) {
  // The dry run flag is not set, so the closing lines must ask for the migration to be applied
  // directly.
  MemoryMigrationScope ssh{
      .project_path = "/srv/app", .archive_path = "/h/a/", .archived_memory = true, .ssh_target = true};
  const std::string text = codex_memory_migration_prompt(ssh);
  EXPECT_NE(
      text.find("- archived imported Claude memory: use relevant local files under /h/a/ only after the user "
                "provides or pastes the needed excerpts.\n  For this SSH target"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\nApply the selected migration directly"), std::string::npos) << "no dry run";

  // With only a project path the section flags keep their default of false, and a single line
  // takes the place of the section list.
  const std::string empty = codex_memory_migration_prompt({.project_path = "/p"});
  EXPECT_NE(empty.find(
                "Scope selected for this migration:\n- No optional memory sections are selected; inspect the "
                "project and report that there is no selected migration scope.\n\n"),
            std::string::npos)
      << empty;
  EXPECT_FALSE(empty.ends_with("\n"));
}

}  // namespace
}  // namespace velbrin::agents
