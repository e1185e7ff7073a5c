/*
 * Pins the exact wording of short labels for counts, token use, durations, usage windows and model
 * names, mostly at the values where rounding or the choice of unit changes. The formatters get the
 * current time as an argument, so results do not depend on the clock; the interface language is
 * the one state set outside the calls.
 */
#include <gtest/gtest.h>

#include "ui_text/formatters.h"
#include "ui_text/interface_language.h"

namespace velbrin::ui_text {
namespace {

TEST(Formatters, CompactCounts) {
  // Whole multiples drop the decimal. 1.25 is an exact tie and goes to the even digit, while 1.05
  // held as a double lies just above its tie and goes up. The unit is picked before rounding, so
  // 999,999 stays in k.
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {0, "0"},          {999, "999"},        {1000, "1k"},
      {1050, "1.1k"},    {1234, "1.2k"},      {1250, "1.2k"},
      {1260, "1.3k"},    {12'000, "12k"},     {999'999, "1000.0k"},
      {1'000'000, "1M"}, {1'500'000, "1.5M"}, {2'500'000, "2.5M"},
      {3'000'000, "3M"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(compact_count_label(n), text) << n;
}

TEST(Formatters, TokenUsage) {
  EXPECT_EQ(compact_token_usage_label(5000, 0, 0), "5k tokens");
  // The baseline is taken off both sides: (106k - 12k) / (200k - 12k) = 50%. The share is held
  // between 0% and 100%.
  EXPECT_EQ(compact_token_usage_label(106'000, 200'000, 12'000), "106k / 200k tokens · 50%");
  EXPECT_EQ(compact_token_usage_label(300'000, 200'000, 0), "300k / 200k tokens · 100%");
  EXPECT_EQ(compact_token_usage_label(5000, 200'000, 12'000), "5k / 200k tokens · 0%");
  // A limit not above the baseline falls back to used / limit.
  EXPECT_EQ(compact_token_usage_label(50, 100, 100), "50 / 100 tokens · 50%");
}

TEST(Formatters, Durations) {
  const std::int64_t now = 1'000'000;
  EXPECT_EQ(relative_duration_label(now + 59, now), "0m");
  EXPECT_EQ(relative_duration_label(now + 3600, now), "1h00m");
  // 7500 seconds are 2 hours and 300 seconds; minutes after hours are padded to two digits.
  EXPECT_EQ(relative_duration_label(now + 7500, now), "2h05m");
  EXPECT_EQ(relative_duration_label(now + 90'000, now), "1d1h");
  EXPECT_EQ(relative_duration_label(now + 273'600, now), "3d4h");
  EXPECT_EQ(relative_duration_label(now, now), std::nullopt);
  EXPECT_EQ(relative_duration_label(now - 5, now), std::nullopt);

  // Elapsed times are given in units of 100 ns, ten million a second, unlike the plain seconds
  // above.
  constexpr std::int64_t s = 10'000'000;
  EXPECT_EQ(elapsed_seconds_label(0, 59 * s), "59s");
  EXPECT_EQ(elapsed_seconds_label(0, 3599 * s), "59m");
  EXPECT_EQ(elapsed_seconds_label(0, 3900 * s), "1h05m");
  EXPECT_EQ(elapsed_seconds_label(0, 86'399 * s), "23h59m");
  EXPECT_EQ(elapsed_seconds_label(0, 86'400 * s), "1d");
  // An end before the start counts as zero, where the relative label gives no value.
  EXPECT_EQ(elapsed_seconds_label(10 * s, 0), "0s");
}

TEST(Formatters, UsageWindows) {
  const std::int64_t now = 1'000'000;
  EXPECT_EQ(usage_window_label(std::nullopt, std::nullopt, now + 5, now + 5, now), std::nullopt);
  EXPECT_EQ(usage_window_label(42.4f, 13.0f, now + 7500, now + 273'600, now),
            "5h 42% (2h05m)  ·  week 13% (3d4h)");
  EXPECT_EQ(usage_window_label(std::nullopt, 12.5f, std::nullopt, std::nullopt, now), "week 13%");
  // A percentage that is not a number shows as 0%, and a reset time already past leaves out the
  // brackets.
  EXPECT_EQ(usage_window_label(std::nanf(""), std::nullopt, now - 1, std::nullopt, now), "5h 0%");
  set_active_interface_language(settings::InterfaceLanguage::Chinese);
  EXPECT_EQ(usage_window_label(1.0f, 2.0f, std::nullopt, std::nullopt, now), "5h 1%  ·  周 2%");
  // The language outlives the call, so it is set back for later tests; a failed EXPECT above does
  // not stop this line from running.
  set_active_interface_language(settings::InterfaceLanguage::English);
}

TEST(Formatters, TextsAndModels) {
  EXPECT_EQ(truncate_trimmed("  abc  ", 3), "abc");
  // The limit counts characters after trimming, not bytes, and the ellipsis comes on top of it.
  EXPECT_EQ(truncate_trimmed("abcd", 3), "abc…");
  EXPECT_EQ(truncate_trimmed(" 中文字符 ", 2), "中文…");
  EXPECT_EQ(take_chars("中文字", 2), "中文");
  EXPECT_EQ(take_chars("ab", 5), "ab");

  // Only a family followed by version numbers alone is capitalised and dotted; otherwise just the
  // prefix goes, as in "sonnet-4-beta".
  const std::vector<std::pair<std::string, std::string>> models = {
      {"claude-sonnet-4-6", "Sonnet 4.6"},
      {"claude-haiku-4-5", "Haiku 4.5"},
      {"claude-haiku-4-5-20251001", "Haiku 4.5"},
      {"claude-haiku-4-5[1m]", "Haiku 4.5"},
      {"  claude-opus-4-8  ", "Opus 4.8"},
      {"claude-haiku", "haiku"},
      {"claude-sonnet-4-beta", "sonnet-4-beta"},
      {"gpt-5-codex", "gpt-5-codex"},
      {"gpt-5", "gpt-5"},
      {"", ""},
      {"   ", ""},
      {"claude-émile-1", "Émile 1"},
  };
  for (const auto& [model, name] : models) EXPECT_EQ(model_display_name(model), name) << model;
}

}  // namespace
}  // namespace velbrin::ui_text
