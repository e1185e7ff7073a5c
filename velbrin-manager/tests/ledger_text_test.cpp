// Text rules of the ledger core: blank texts, identifiers, path shapes and equality, previews.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"
#include "ledger/text_preview.h"
#include "ledger/workspace_record.h"

namespace velbrin::manager {
namespace {

// The ellipsis takes three bytes in UTF-8 and is added after the text, so an expected preview can
// be longer in bytes than the limit under test.
std::string with_ellipsis(std::string_view text) {
  std::string cut(text);
  cut += "\u2026";
  return cut;
}

TEST(LedgerText, BlankMeansOnlyUnicodeWhiteSpace) {
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\n\r\v\f"));
  // These are the ideographic space, no-break space, line separator, next line and medium
  // mathematical space. All take several bytes in UTF-8, so the check has to decode characters and
  // cannot go byte by byte.
  EXPECT_TRUE(is_blank("\u3000\u00a0\u2028\u0085\u205f"));
  EXPECT_FALSE(is_blank(" x "));
  EXPECT_FALSE(is_blank("\u200b"));  // zero width space is not White_Space
  // Trimming works on the two ends; the space between a and b stays.
  EXPECT_EQ(trim_white_space("\u3000 a b\t"), "a b");
  // A lone 0xff byte is not valid UTF-8. It counts as content, so such a text is not blank.
  EXPECT_FALSE(is_blank("\xff"));
}

// Accepted ids are version 4 UUIDs in lower case with their hyphens. The third group must start
// with 4, so 169f is refused, and the fourth group holds the variant: a165 and b165 pass, c165
// does not.
TEST(LedgerText, FreshSessionUuid) {
  EXPECT_TRUE(is_fresh_session_uuid("0f8fad5b-d9cb-469f-a165-70867728950e"));
  EXPECT_TRUE(is_fresh_session_uuid("0f8fad5b-d9cb-469f-b165-70867728950e"));
  EXPECT_FALSE(is_fresh_session_uuid("0F8FAD5B-d9cb-469f-a165-70867728950e"));
  EXPECT_FALSE(is_fresh_session_uuid("0f8fad5b-d9cb-169f-a165-70867728950e"));
  EXPECT_FALSE(is_fresh_session_uuid("0f8fad5b-d9cb-469f-c165-70867728950e"));
  EXPECT_FALSE(is_fresh_session_uuid("0f8fad5bd9cb469fa16570867728950e"));
}

TEST(LedgerText, ManagerIds) {
  EXPECT_FALSE(parse_manager_id("manager-"));
  EXPECT_TRUE(parse_manager_id("manager-a"));
  // The prefix has 8 characters, so 120 more make the longest accepted id, 128 in all. One more is
  // refused.
  EXPECT_TRUE(parse_manager_id("manager-" + std::string(120, 'z')));
  EXPECT_FALSE(parse_manager_id("manager-" + std::string(121, 'z')));
  EXPECT_EQ(invalid_sentence(parse_manager_id("manager-A").error()), "invalid Manager ID");
  EXPECT_FALSE(parse_manager_id("manager-a.b"));
  EXPECT_EQ(*parse_manager_id("manager-0_a-9"), "manager-0_a-9");
}

TEST(LedgerText, PathsCompareByWindowsComponents) {
  // Both sides come down to drive C, the root, work and x. The case of the drive letter, the kind
  // of slash, doubled slashes and a trailing slash make no difference.
  EXPECT_TRUE(paths_equal("C:\\work\\x", "c:/work//x/"));
  EXPECT_TRUE(paths_equal("/work/./x", "\\work\\x"));
  // Apart from the drive letter, names compare with their case, even though the separators follow
  // Windows.
  EXPECT_FALSE(paths_equal("C:\\Work", "C:\\work"));
  // A ".." stays a component of its own and is not resolved against the one before it. A "." in
  // the middle is dropped, as the "/work/./x" pair shows.
  EXPECT_FALSE(paths_equal("C:\\work\\..\\x", "C:\\x"));
  // The verbatim prefix makes a different path from the plain drive, though both may lead to the
  // same folder.
  EXPECT_FALSE(paths_equal("\\\\?\\C:\\work", "C:\\work"));
  EXPECT_TRUE(paths_equal("\\\\server\\share\\a", "\\\\server\\share/a/"));
  EXPECT_FALSE(paths_equal("\\\\server\\share\\a", "\\\\Server\\share\\a"));
  EXPECT_FALSE(paths_equal("work", "/work"));
}

TEST(LedgerText, AbsolutePathShapes) {
  EXPECT_TRUE(is_protocol_absolute("/ws/receipts"));
  EXPECT_TRUE(is_protocol_absolute("c:/ws"));
  EXPECT_TRUE(is_protocol_absolute("\\\\server\\share"));
  // A drive without a slash after it is relative to the current folder of that drive, so it is not
  // absolute.
  EXPECT_FALSE(is_protocol_absolute("C:ws"));
  EXPECT_FALSE(is_protocol_absolute("ws/receipts"));
  EXPECT_FALSE(is_protocol_absolute("/ws/./receipts"));
  // The length is passed because a plain literal would end at the zero byte and leave the valid
  // path "/ws".
  EXPECT_FALSE(is_protocol_absolute(std::string("/ws\0x", 5)));
  // Three dots are an ordinary name; the "." in "/ws/./receipts" is refused.
  EXPECT_TRUE(is_protocol_absolute("/ws/.../receipts"));

  auto recorded = [](std::string path, bool unix_form) {
    // The kind of directory object picks the rule for the path. Its ids stay at their defaults, so
    // the outcome depends on the kind and the path alone. "/home/u" is refused with a Windows
    // object and accepted with a Unix one.
    LocalDirectoryIdentity id{std::move(path), unix_form ? LocalDirectoryObject{UnixDirectoryObject{}}
                                                         : LocalDirectoryObject{WindowsDirectoryObject{}}};
    return check_recorded_directory_path(id).has_value();
  };
  EXPECT_TRUE(recorded("C:\\work", false));
  EXPECT_TRUE(recorded("c:/work", false));
  EXPECT_TRUE(recorded("\\\\server\\share", false));
  EXPECT_FALSE(recorded("C:", false));
  EXPECT_FALSE(recorded("C:work", false));
  EXPECT_FALSE(recorded("/home/u", false));
  EXPECT_TRUE(recorded("/home/u", true));
  EXPECT_FALSE(recorded(" ", true));
  EXPECT_FALSE(recorded(" ", false));
}

TEST(LedgerText, Previews) {
  EXPECT_EQ(collapse_whitespace("  a\t\n b  "), "a b");
  EXPECT_EQ(collapse_whitespace("x\u3000y"), "x y");
  EXPECT_EQ(collapse_whitespace(" \n "), "");
  // The limit counts the text kept and not the ellipsis, so the result here has four characters. A
  // text of exactly three stays whole.
  EXPECT_EQ(preview_text("abcd", 3), "abc\u2026");
  EXPECT_EQ(preview_text("abc", 3), "abc");
  EXPECT_EQ(preview_text("  one \t two\nthree ", 44), "one two three");
  EXPECT_EQ(preview_text(" \t ", 44), "");

  EXPECT_EQ(palette_text_preview(std::string(120, 'a')), std::string(120, 'a'));
  EXPECT_EQ(palette_text_preview(std::string(121, 'a')), with_ellipsis(std::string(120, 'a')));
  std::string two_byte;
  // 60 characters of two bytes make 120 bytes, which just fits. The palette limit is therefore
  // seen to count bytes.
  for (int i = 0; i < 60; ++i) two_byte += "\u00e9";
  EXPECT_EQ(palette_text_preview(two_byte), two_byte);
  std::string three_byte;
  // 41 characters of three bytes make 123 bytes. The cut at 120 keeps 40 whole characters and then
  // adds the ellipsis.
  for (int i = 0; i < 41; ++i) three_byte += "\u4e2d";
  EXPECT_EQ(palette_text_preview(three_byte), with_ellipsis(three_byte.substr(0, 120)));

  EXPECT_EQ(codex_text_preview(std::string(28, 'c')), std::string(28, 'c'));
  EXPECT_EQ(codex_text_preview(std::string(29, 'c')), with_ellipsis(std::string(28, 'c')));
  // Here the ellipsis counts toward the limit, unlike in preview_text: 81 characters at limit 80
  // become 79 and the ellipsis.
  EXPECT_EQ(collapsed_preview(std::string(81, 'o'), 80), with_ellipsis(std::string(79, 'o')));
  EXPECT_EQ(collapsed_preview(std::string(80, 'o'), 80), std::string(80, 'o'));
}

TEST(LedgerText, PromptHistory) {
  auto entry = [](std::string text, std::uint64_t n) {
    return PromptHistoryEntry{"codex", n, std::move(text), {}};
  };
  // Entry 2 equals entry 1 once trimmed and follows it directly, so the earlier one stays. Entry 4
  // has the same text but comes after "b", so it is kept as well.
  auto kept = compact_prompt_history(
      {entry("a", 1), entry(" a ", 2), entry("b", 3), entry("a", 4), entry("", 5)}, 1000);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], entry("a", 1));
  EXPECT_EQ(kept[1], entry("b", 3));
  EXPECT_EQ(kept[2], entry("a", 4));
  std::vector<PromptHistoryEntry> many;
  // With 1200 entries and a limit of 1000 the oldest 200 go, which leaves number 201 in front.
  for (int i = 1; i <= 1200; ++i) many.push_back(entry("p" + std::to_string(i), i));
  auto last = compact_prompt_history(std::move(many), 1000);
  ASSERT_EQ(last.size(), 1000u);
  EXPECT_EQ(last.front().number, 201u);

  // The title comes from the first line that is not blank, with its runs of spaces collapsed;
  // "second" does not appear in it.
  PromptHistoryEntry with_name{"claude", 1, "\n \r\n  spaced   out  words \nsecond", std::string("")};
  HistoryPaletteRow row = history_palette_row(with_name, 3);
  EXPECT_EQ(row.title, "spaced out words");
  EXPECT_EQ(row.label, "Previous prompt");
  EXPECT_EQ(row.usage, "Used 3 times");
  EXPECT_EQ(history_palette_row(with_name, 1).usage, "Used 1 time") << "one use reads as English does";
  EXPECT_EQ(history_palette_row(with_name, 0).usage, "Used 0 times");
  with_name.session_name = "work";
  EXPECT_EQ(history_palette_row(with_name, 1).label, "Session work");
  EXPECT_EQ(trim_history_entry(PromptHistoryEntry{"s", 2, "  x \n", {}}).text, "x");
}

}  // namespace
}  // namespace velbrin::manager

namespace velbrin::manager {
namespace {

TEST(FrequentPrompts, GroupsByCollapsedTextMostUsedFirst) {
  EXPECT_TRUE(frequent_prompts({}, 5).empty());
  // Entries 1 and 3 collapse to the same words and form a group of two, and the blank entry 4
  // gives no row. "deploy" and "review" are used once each, and with one row left the later one,
  // entry 5, takes it.
  const std::vector<PromptHistoryEntry> history = {
      {"s", 1, "fix  the\ttests", std::nullopt}, {"s", 2, "deploy", std::nullopt},
      {"s", 3, "fix the tests", std::nullopt},   {"s", 4, "   ", std::nullopt},
      {"s", 5, "review", std::nullopt},
  };
  const auto rows = frequent_prompts(history, 2);
  ASSERT_EQ(rows.size(), 2u);
  // The row of a group takes its text from the latest entry, number 3 here.
  EXPECT_EQ(rows[0].text, history_palette_row(history[2], 2).text);
  EXPECT_EQ(rows[0].usage, history_palette_row(history[2], 2).usage);
  EXPECT_EQ(rows[1].text, history_palette_row(history[4], 1).text);
}

}  // namespace
}  // namespace velbrin::manager
