/*
 * Checks how palette rows are worded, merged and ordered. The functions under test take their
 * lists and the current time as arguments, so no app or clock is needed and ages come out the same
 * on each run. Rows come in a fixed order: live sessions, recent sessions, history, the fixed
 * commands and then prompts, with projects and locations also ahead of the commands. The expected
 * indexes below depend on that order.
 */
#include "palette/palette_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velbrin::palette {
namespace {

// As a modification time this is the first instant of 1970; one less counts as earlier and gets no
// age text.
constexpr std::int64_t kEpochFileTime = 116444736000000000;
// Milliseconds, like the ages below.
constexpr std::int64_t kNow = 1'700'000'000'000;

// `count` copies of `c` followed by `tail`.
std::string repeated(char c, std::size_t count, std::string_view tail = {}) {
  std::string text;
  text.reserve(count + tail.size());
  text.append(count, c);
  text.append(tail);
  return text;
}

// Lets a test compare the whole row order in one assertion.
std::vector<std::string> titles(const std::vector<PaletteEntry>& entries) {
  std::vector<std::string> out;
  for (const PaletteEntry& e : entries) out.push_back(e.title);
  return out;
}

// The cases sit on both sides of the limits, and units are cut, not rounded: 86'399'999 ms is just
// under 24 hours and reads as 23. Months count 30 days, so 364 days still read as 12 months before
// the year takes over. A time in the future reads as "just now".
TEST(RelativeAgeText, FollowsTheThresholds) {
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {-5, "刚刚"},
      {59'999, "刚刚"},
      {60'000, "1分钟前"},
      {86'399'999, "23小时前"},
      {86'400'000, "昨天"},
      {172'799'999, "昨天"},
      {172'800'000, "2天前"},
      {604'799'999, "6天前"},
      {604'800'000, "1周前"},
      {2'591'999'999, "4周前"},
      {2'592'000'000, "1个月前"},
      {31'535'999'999, "12个月前"},
      {31'536'000'000, "1年前"},
  };
  // The function takes two points in time, so the age is turned back into a timestamp.
  for (const auto& [age, text] : cases) EXPECT_EQ(relative_age_text(kNow - age, kNow), text) << age;
}

// The limit is 120 bytes of UTF-8, not characters, and the ellipsis comes on top of it.
TEST(CondensePaletteText, CollapsesWhiteSpaceAndCutsAtACharacterBoundary) {
  // The ideographic space U+3000 counts as white space too, and both ends are trimmed.
  EXPECT_EQ(condense_palette_text("  fix\n\tthe   bug \u3000"), "fix the bug");
  std::string long_prompt;
  for (int i = 0; i < 60; ++i) long_prompt += "ab   ";
  const std::string condensed = condense_palette_text(long_prompt);
  // The 60 pieces condense to 179 bytes; 120 are kept and the ellipsis adds 3.
  EXPECT_EQ(condensed.size(), 123u);
  EXPECT_EQ(condensed.substr(0, 6), "ab ab ");
  EXPECT_EQ(condensed.substr(120), "\u2026");
  // Byte 120 falls inside the 2-byte character that starts at byte 119.
  const std::string cut = condense_palette_text(repeated('a', 119, "\u00E9tail"));
  // Cutting at 120 would split the character, so the cut moves back to 119.
  EXPECT_EQ(cut, repeated('a', 119, "\u2026"));
}

TEST(BuildPaletteEntries, NothingGivesTheThreeFixedCommands) {
  // A null launcher panel is accepted and adds no rows.
  const std::vector<PaletteEntry> entries = build_palette_entries({}, nullptr, {}, {}, kNow);
  ASSERT_EQ(titles(entries),
            (std::vector<std::string>{"Join Live Session...", "Test Agent Bridge", "Settings"}));
  EXPECT_EQ(entries[0].action, PaletteAction(action::JoinLiveSession{}));
  EXPECT_EQ(entries[1].subtitle, "Run an encrypted local Host \u2194 Client smoke test");
  EXPECT_EQ(entries[2].action, PaletteAction(action::OpenSettings{}));
  for (const PaletteEntry& e : entries) EXPECT_EQ(e.category, PaletteCategory::Launch);
}

// Project, agent and age are fixed, so these rows share the detail "velbrin · Codex · 2h ago" and
// differ by id and title.
agent_state::RecentSessionRow recent(std::string session_id, std::optional<std::string> ai_title) {
  agent_state::RecentSessionRow row;
  row.project_name = "velbrin";
  row.session_id = std::move(session_id);
  row.age = "2h ago";
  row.ai_title = std::move(ai_title);
  row.agent = session::AgentKind::Codex;
  return row;
}

// A session known to several sources is listed once, at its first place. For s1 the live row wins:
// the recent row is dropped, the first history title replaces the name, and the second history
// entry is ignored.
TEST(BuildPaletteEntries, ListsEachSessionOnceAndTakesTitlesFromTheFirstHistorySession) {
  const std::vector<LiveSessionRow> live{{.name = "api", .session_id = "s1", .subtitle = "Codex", .slot = 3},
                                         {.name = "web", .slot = 5}};
  agent_state::LauncherPanel panel;
  panel.sessions = {recent("s1", "running already"), recent("s2", "Refactor"), recent("", "No id"),
                    recent("s4", "Same")};
  const std::vector<PaletteHistorySession> history{
      {.session_id = "s1",
       .title = "First  title",
       .modified = kEpochFileTime,
       .agent = session::AgentKind::Codex},
      {.session_id = "s1", .title = "Second title"},
      {.session_id = "s2", .title = "Refactor"},
      {.session_id = "s3",
       .title = "  ",
       .modified = kEpochFileTime - 1,
       .agent = session::AgentKind::OpenCode},
      {.session_id = "", .title = "no id"},
      {.session_id = "s4", .title = "History of four"},
  };
  const std::vector<PaletteEntry> entries = build_palette_entries(live, &panel, history, {}, kNow);
  // The blank title of s3 condenses to nothing, so the session id stands in as the title.
  ASSERT_EQ(titles(entries),
            (std::vector<std::string>{"First title", "web", "Refactor", "No id", "History of four", "s3",
                                      "Join Live Session...", "Test Agent Bridge", "Settings"}));
  // The live name gives up the title to history and moves into the subtitle.
  EXPECT_EQ(entries[0].subtitle, "api \u00B7 Codex");
  // A live row is addressed by its slot, not by its session id.
  EXPECT_EQ(entries[0].action, PaletteAction(action::LiveSession{3}));
  EXPECT_EQ(entries[1].subtitle, std::nullopt);
  // The detail equals the title: not repeated.
  EXPECT_EQ(entries[2].subtitle, "velbrin \u00B7 Codex \u00B7 2h ago");
  EXPECT_EQ(entries[2].action, PaletteAction(action::RecentSession{"s2"}));
  // Titled from history: the detail is appended.
  EXPECT_EQ(entries[4].subtitle, "velbrin \u00B7 Codex \u00B7 2h ago \u00B7 Same");
  // Modified before 1970: the agent name alone.
  EXPECT_EQ(entries[5].subtitle, "OpenCode");
  EXPECT_EQ(entries[5].action, PaletteAction(action::HistorySession{"s3", session::AgentKind::OpenCode}));
}

TEST(BuildPaletteEntries, ListsProjectsLocationsAndPromptsWithTheirActions) {
  agent_state::LauncherPanel panel;
  panel.projects = {{.id = "p1", .name = "Core", .default_agent = session::AgentKind::OpenCode},
                    {.id = "p2", .name = "Remote", .target_label = "ssh · box"}};
  // A location marked missing is still listed, with its path as subtitle when it has no target
  // label.
  panel.locations = {{.label = "tmp", .path = "/tmp", .missing = true},
                     {.label = "w", .path = "/w", .target_label = ""}};
  const std::string long_text = repeated('x', 200, "\nend");
  const std::vector<PalettePrompt> prompts{{.time = kNow - 120'000, .text = long_text, .session_id = ""},
                                           {.text = "hello"}};
  const std::vector<PaletteEntry> entries = build_palette_entries({}, &panel, {}, prompts, kNow);
  // Two projects, two locations, three commands and two prompts, so the prompts are rows 7 and 8.
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_EQ(entries[0].subtitle, std::nullopt);
  EXPECT_EQ(entries[0].action, PaletteAction(action::ProjectLaunch{"p1", session::AgentKind::OpenCode}));
  EXPECT_EQ(entries[1].subtitle, "ssh · box");
  EXPECT_EQ(entries[2].subtitle, "/tmp");
  EXPECT_EQ(entries[3].subtitle, "");
  EXPECT_EQ(entries[4].title, "Join Live Session...");
  const PaletteEntry& prompt = entries[7];
  EXPECT_EQ(prompt.category, PaletteCategory::Prompt);
  EXPECT_EQ(prompt.title, repeated('x', 120, "\u2026"));
  EXPECT_EQ(prompt.subtitle, "2分钟前");
  // Only the title is shortened; the action keeps the full 204 bytes, line break included.
  EXPECT_EQ(prompt.action, PaletteAction(action::PromptText{long_text}));
  EXPECT_EQ(prompt.secondary_action, PaletteAction(action::PromptSession{""}));
  // The second prompt was given neither session nor time, so it has no secondary action and no
  // age.
  EXPECT_EQ(entries[8].secondary_action, std::nullopt);
  EXPECT_EQ(entries[8].subtitle, std::nullopt);
}

}  // namespace
}  // namespace velbrin::palette
