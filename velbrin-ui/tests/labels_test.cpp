/*
 * Pins the exact wording of the interface labels and the arithmetic that turns pointer positions
 * into scroll offsets. Most of the labels follow an active interface language that outlives a
 * single call, so tests switch it with the Chinese guard and otherwise count on English being
 * active. Expected strings sit on both sides of each threshold where a unit or a phrase changes,
 * which makes the tables the place to look before moving a limit.
 */
#include <gtest/gtest.h>

#include "ui_text/interface_language.h"
#include "ui_text/labels.h"
#include "ui_text/scroll_mapping.h"

namespace velbrin::ui_text {
namespace {

// File times count in units of 100 nanoseconds, so a second is ten million of them.
constexpr std::int64_t kSecond = 10'000'000;

// The large base keeps the value positive for the small negative offsets used below; only
// differences between two results matter.
FileTime at(std::int64_t seconds) {
  return FileTime::from_value(130'000'000'000'000'000 + seconds * kSecond);
}

// Switches the language for the rest of the enclosing scope. The destructor sets English rather
// than the language found on entry, and it also runs when an ASSERT leaves the test early, so
// later tests still see English.
class Chinese {
 public:
  Chinese() { set_active_interface_language(settings::InterfaceLanguage::Chinese); }
  ~Chinese() { set_active_interface_language(settings::InterfaceLanguage::English); }
};

TEST(Labels, Truncation) {
  EXPECT_EQ(truncate_with_ellipsis("0123456789", 10), "0123456789");
  // The limit includes the ellipsis: 9 leaves 8 characters of text. It counts characters, not
  // bytes, as the three-character Chinese case shows.
  EXPECT_EQ(truncate_with_ellipsis("0123456789", 9), "01234567…");
  EXPECT_EQ(truncate_with_ellipsis("0123456789", 1), "…");
  EXPECT_EQ(truncate_with_ellipsis("0123456789", 0), "");
  EXPECT_EQ(truncate_with_ellipsis("中文字符测试", 3), "中文…");
  std::string seventy(70, 'x');
  seventy[0] = 'A';
  seventy[69] = 'Z';
  // One of the 68 places goes to the ellipsis and 67 remain: 33 in front and 34 behind, the odd
  // one going to the tail. The A and Z show that both ends survive.
  std::string middle = truncate_middle_with_ellipsis(seventy, 68);
  EXPECT_EQ(middle, "A" + std::string(32, 'x') + "…" + std::string(33, 'x') + "Z");
  EXPECT_EQ(truncate_middle_with_ellipsis(std::string(60, 'y'), 52),
            std::string(25, 'y').append("…").append(26, 'y'));
  // With a single place left for text the tail wins. A limit of 0 still gives the ellipsis here,
  // unlike truncate_with_ellipsis, which gives an empty string.
  EXPECT_EQ(truncate_middle_with_ellipsis("abcdef", 2), "…f");
  EXPECT_EQ(truncate_middle_with_ellipsis("abcdef", 1), "…");
  EXPECT_EQ(truncate_middle_with_ellipsis("abcdef", 0), "…");
  EXPECT_EQ(truncate_middle_with_ellipsis("abc", 3), "abc");
}

TEST(Labels, ByteSizes) {
  // The unit is chosen from the raw count before rounding, so 1,048,575 stays in KiB and prints as
  // 1024.0. GiB is the largest unit, even for the greatest 64-bit value.
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1126, "1.1 KiB"},
      {1536, "1.5 KiB"},
      {1'048'575, "1024.0 KiB"},
      {1'048'576, "1.0 MiB"},
      {5'368'709'120, "5.0 GiB"},
      {UINT64_MAX, "17179869184.0 GiB"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(byte_size_label(n), text) << n;
}

TEST(Labels, Ages) {
  // Units are cut, not rounded: 3599 seconds is 59m. Weeks cover 7 to under 30 days, so 2,591,999
  // seconds gives 4w, and from 30 days on the label returns to days. A negative age reads as now.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {-5, "now"},     {59, "now"},       {60, "1m"},         {3599, "59m"},
      {3600, "1h"},    {86'399, "23h"},   {86'400, "1d"},     {604'799, "6d"},
      {604'800, "1w"}, {2'591'999, "4w"}, {2'592'000, "30d"}, {45 * 86'400, "45d"},
  };
  for (const auto& [age, text] : cases) EXPECT_EQ(time_ago_label(at(0), at(age)), text) << age;

  // 2026-01-01T00:00:00Z in milliseconds, and "now" ten days later.
  const std::uint64_t millis = 1'767'225'600'000;
  // Milliseconds become whole seconds, then file-time units, and the constant added is the Unix
  // epoch counted from 1601.
  const FileTime then =
      FileTime::from_value(static_cast<std::int64_t>(millis / 1000) * kSecond + 116'444'736'000'000'000);
  const FileTime ten_days = FileTime::from_value(then.value() + 10 * 86'400 * kSecond);
  // This label has no weeks: ten days is 10d here, where time_ago_label would give 1w.
  EXPECT_EQ(last_connected_label(millis, ten_days), "Last connected 10d ago");
  EXPECT_EQ(last_connected_label(millis, FileTime::from_value(then.value() + 59 * kSecond)),
            "Last connected just now");
  // A connection one second in the future, as after a clock change, reads as just now.
  EXPECT_EQ(last_connected_label(millis, FileTime::from_value(then.value() - kSecond)),
            "Last connected just now");
  EXPECT_EQ(last_connected_label(millis, FileTime::from_value(then.value() + 7200 * kSecond)),
            "Last connected 2h ago");
  // A timestamp past the file-time range counts as the Unix epoch.
  EXPECT_TRUE(last_connected_label(UINT64_MAX, ten_days).ends_with("d ago"));
  Chinese chinese;
  EXPECT_EQ(last_connected_label(millis, ten_days), "上次连接于 10 天前");
  EXPECT_EQ(last_connected_label(millis, then), "上次连接于刚刚");
}

TEST(Labels, BalanceAndUpload) {
  EXPECT_EQ(balance_label({.loading = true}), "Balance: loading...");
  EXPECT_EQ(balance_label({.has_key = true}), "Balance: N/A");
  EXPECT_EQ(balance_label({}), "Balance: (no key)");
  // A balance is shown even though has_key is left unset, so the key only matters when there is no
  // balance.
  EXPECT_EQ(balance_label({.balance = ProviderBalance{12.345, std::nullopt, "USD"}}),
            "Balance: 12.3 USD remaining");
  EXPECT_EQ(balance_label({.balance = ProviderBalance{12.345, 50.0, "USD"}}), "Balance: 12.3 / 50.0 USD");
  // A total without a remaining amount is not enough to show figures.
  EXPECT_EQ(balance_label({.balance = ProviderBalance{std::nullopt, 50.0, "USD"}}), "Balance: N/A");

  // A message takes the place of the phase text.
  EXPECT_EQ(upload_progress_label({.message = "done!"}), "done!");
  EXPECT_EQ(upload_progress_label({}), "Preparing secure upload…");
  // An empty upload has nothing left to send, so it goes straight to verifying instead of waiting
  // on the connecting text.
  EXPECT_EQ(upload_progress_label({.phase = UploadTransferring{0}}), "Verifying on remote…");
  EXPECT_EQ(upload_progress_label({.phase = UploadTransferring{2048}}), "Connecting to SSH host…");
  EXPECT_EQ(upload_progress_label({.phase = UploadTransferring{2048}, .sent = 512}), "512 B / 2.0 KiB");
  EXPECT_EQ(upload_progress_label({.phase = UploadTransferring{2048}, .sent = 2048}), "Verifying on remote…");
  Chinese chinese;
  EXPECT_EQ(balance_label({.balance = ProviderBalance{12.345, std::nullopt, "USD"}}), "余额：剩余 12.3 USD");
  EXPECT_EQ(balance_label({}), "余额：（无密钥）");
}

TEST(Labels, Connections) {
  SshConfigEntry entry{"build", "build.example.com", "deploy", 2222};
  EXPECT_EQ(connection_target_label(entry), (LabelPair{"build", "deploy@build.example.com:2222"}));
  // An empty user drops the @ as well. The entry keeps this state and is reused for the picker
  // below.
  entry.user = "";
  EXPECT_EQ(connection_target_label(entry), (LabelPair{"build", "build.example.com:2222"}));
  EXPECT_EQ(connection_target_label({"alias-only", std::nullopt, std::nullopt, std::nullopt}),
            (LabelPair{"alias-only", "alias-only"}));

  ConnectionPickerState picker;
  EXPECT_EQ(connection_picker_labels(picker), (LabelPair{"This computer", "Local filesystem"}));
  picker.target = PickerTarget::wsl;
  EXPECT_EQ(connection_picker_labels(picker), (LabelPair{"WSL", "WSL distribution"}));
  picker.wsl_distributions = {"Ubuntu"};
  picker.selected_distribution = 0;
  EXPECT_EQ(connection_picker_labels(picker).main, "Ubuntu");
  // Index 4 is past the single distribution, so the general WSL label returns instead of an
  // out-of-range read.
  picker.selected_distribution = 4;
  EXPECT_EQ(connection_picker_labels(picker).main, "WSL");
  picker.target = PickerTarget::ssh;
  EXPECT_EQ(connection_picker_labels(picker), (LabelPair{"SSH host", "Remote connection"}));
  picker.ssh_entries = {entry};
  picker.selected_ssh_entry = 0;
  EXPECT_EQ(connection_picker_labels(picker), connection_target_label(entry));
  // Typing a new connection wins over the entry still selected. A user of only spaces counts as
  // none, which gives h:22.
  picker.entering_new_connection = true;
  picker.new_host = "h";
  picker.new_user = " ";
  picker.new_port = "22";
  EXPECT_EQ(connection_picker_labels(picker), (LabelPair{"h:22", "New SSH connection"}));
  picker.new_user = "me";
  EXPECT_EQ(connection_picker_labels(picker).main, "me@h:22");

  EXPECT_EQ(ssh_destination_label(SshDestinationText{"me@box", 2200}), "me@box:2200");
  EXPECT_EQ(ssh_destination_label(SshDestinationHost{"box", "", std::nullopt}), "box");
  // The port is shown whenever one is set, even SSH's default of 22.
  EXPECT_EQ(ssh_destination_label(SshDestinationHost{"box", "me", 22}), "me@box:22");
}

TEST(Labels, LiveShareAndStatusBar) {
  EXPECT_EQ(live_share_connection_label(LiveShareChecking{}),
            (LiveShareConnectionLabel{"Checking...", "Reconnect", 6, false}));
  EXPECT_EQ(live_share_connection_label(LiveShareAvailable{}),
            (LiveShareConnectionLabel{"Available now", "Reconnect", 2, true}));
  EXPECT_EQ(live_share_connection_label(LiveShareConnected{}),
            (LiveShareConnectionLabel{"Connected", "Open", 0, true}));
  // The reason carried by the state becomes the status text as it stands; in Chinese, further
  // down, this same sentence comes out translated.
  EXPECT_EQ(live_share_connection_label(LiveShareUnavailable{"Room is currently full"}),
            (LiveShareConnectionLabel{"Room is currently full", "Reconnect", 4, false}));
  EXPECT_EQ(live_share_connection_label(LiveShareNotVerified{"x"}),
            (LiveShareConnectionLabel{"x", "Try anyway", 3, true}));
  EXPECT_EQ(live_share_connection_label(LiveShareConnecting{}),
            (LiveShareConnectionLabel{"Connecting...", "Reconnect", 0, false}));

  // A zero error count keeps its segment, while zero tests drop theirs. Only the tab count has a
  // plural form.
  EXPECT_EQ(status_bar_segments({.tabs = 1, .running = 2, .idle = 1, .failed = 0, .testing = 0}),
            (std::vector<StatusSegment>{{"1 tab", 6}, {"2 running", 0}, {"1 idle", 5}, {"0 error", 5}}));
  // Six segments: tabs, running, idle, error, testing and note. Running and idle keep their places
  // though unset, so errors stay at index 3.
  auto full = status_bar_segments({.tabs = 3, .failed = 2, .testing = 4, .note = "hello"});
  ASSERT_EQ(full.size(), 6u);
  EXPECT_EQ(full[0].text, "3 tabs");
  EXPECT_EQ(full[3], (StatusSegment{"2 error", 4}));
  EXPECT_EQ(full[4], (StatusSegment{"● testing 4", 0}));
  EXPECT_EQ(full[5], (StatusSegment{"hello", 6}));
  Chinese chinese;
  EXPECT_EQ(live_share_connection_label(LiveShareUnavailable{"Room is currently full"}).status, "房间已满");
  auto zh = status_bar_segments({.tabs = 3, .running = 2, .idle = 1});
  EXPECT_EQ(zh[0].text, "3 个标签页");
  EXPECT_EQ(zh[1].text, "2 个运行中");
  EXPECT_EQ(zh[2].text, "1 个空闲");
  EXPECT_EQ(zh[3].text, "0 个错误");
  EXPECT_EQ(repeat_unit_label(RepeatUnit::minutes), "分钟");
  EXPECT_EQ(repeat_unit_label(RepeatUnit::hours), "小时");
}

TEST(Labels, ThemeNames) {
  // The flag picks the language on its own, without the Chinese guard. Dashes and underscores are
  // interchangeable, and an unknown name such as mine comes back unchanged.
  EXPECT_EQ(theme_names(false, "dark_plus"), "Dark+");
  EXPECT_EQ(theme_names(false, "dark-plus"), "Dark+");
  EXPECT_EQ(theme_names(true, "dark_plus"), "深色+");
  EXPECT_EQ(theme_names(true, "one-dark"), "One Dark");
  EXPECT_EQ(theme_names(true, "solarized_light"), "Solarized 浅色");
  EXPECT_EQ(theme_names(true, "nord"), "Nord");
  EXPECT_EQ(theme_names(true, "Nord"), "Nord");
  EXPECT_EQ(theme_names(true, "mine"), "mine");
  EXPECT_EQ(repeat_unit_label(RepeatUnit::hours), "Hours");
}

TEST(ScrollMapping, ScrollBar) {
  // The top of the track is the greatest offset and the bottom is 0. The handle is centred on the
  // pointer: 55 - 10 / 2 = 50 of 110 - 10 = 100 usable, which leaves 100 - 50 = 50. Positions
  // beyond either end are clamped.
  EXPECT_EQ(scroll_offset_at_pointer(-10, 10, 110, 100), 100u);
  EXPECT_EQ(scroll_offset_at_pointer(5, 10, 110, 100), 100u);
  EXPECT_EQ(scroll_offset_at_pointer(55, 10, 110, 100), 50u);
  EXPECT_EQ(scroll_offset_at_pointer(500, 10, 110, 100), 0u);
  // A track no longer than the handle: usable length 1.
  EXPECT_EQ(scroll_offset_at_pointer(5, 10, 10, 100), 100u);
  EXPECT_EQ(scroll_offset_at_pointer(6, 10, 10, 100), 0u);
  // The greatest 32-bit offset must come back exact, which single-precision arithmetic could not
  // hold.
  EXPECT_EQ(scroll_offset_at_pointer(5, 10, 110, UINT32_MAX), UINT32_MAX);

  // The drag starts at pointer 50 with offset 10. Moving up 5 adds 5 and gives 15; moving up 100
  // would give 110 and is clamped to 100.
  ScrollDrag drag{50, 10, 100, 110, 10};
  EXPECT_EQ(scroll_offset_after_drag(drag, 50), 10u);
  EXPECT_EQ(scroll_offset_after_drag(drag, -50), 100u);
  EXPECT_EQ(scroll_offset_after_drag(drag, 45), 15u);
  EXPECT_EQ(scroll_offset_after_drag(drag, 60), 0u);
}

}  // namespace
}  // namespace velbrin::ui_text
