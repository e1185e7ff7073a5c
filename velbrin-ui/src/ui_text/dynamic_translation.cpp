/*
 * Turns finished English texts into Chinese by trying rules in a fixed order, where the first
 * match decides the result. The two Live Share openings come first, then agent summaries, count
 * endings, the prefix and suffix tables, and last a plain " of ". Live Share remainders are
 * rewritten by successive substring replacement, while the other rules copy the value between the
 * known parts unchanged. Matching is byte for byte and case-sensitive, so a reworded English text
 * falls through to a later rule or comes back as it was.
 */
#include "ui_text/dynamic_translation.h"

#include <array>
#include <optional>
#include <utility>

#include "ui_rules/text_rules.h"

namespace velbrin::ui_text {
namespace {

using Replacement = std::pair<std::string_view, std::string_view>;

// Works in one pass from left to right and does not search its own output again. `from` must not
// be empty, or the search would never advance.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t found = text.find(from, start);
    if (found == std::string::npos) break;
    out.append(text, start, found - start);
    out.append(to);
    start = found + from.size();
  }
  // Each match moves start past a non-empty `from`, so 0 here means nothing was found and the text
  // can go back without a copy.
  if (start == 0) return text;
  out.append(text, start, std::string::npos);
  return out;
}

template <std::size_t N>
std::string replace_each(std::string text, const std::array<Replacement, N>& replacements) {
  // Each pair works on the result of the pairs before it, so the order inside the arrays is part
  // of the rule.
  for (const auto& [from, to] : replacements) text = replace_all(std::move(text), from, to);
  return text;
}

constexpr std::string_view kLiveShareStatus = "Live Share · ";
constexpr std::string_view kLiveShareSummary = "Live Share: ";
constexpr std::string_view kSeparator = " · ";

// Longer phrases stand before the shorter ones they contain. With " active viewer" ahead of "
// active viewers" a stray "s" would remain, and with " connected" ahead of "relay connected" the
// word "relay" would stay in English. "shared · 2 joined (can type)" is changed by two entries in
// turn and ends as "共享中 · 2 人已加入（可输入）".
constexpr std::array<Replacement, 12> kStatusReplacements = {{
    {"connecting…", "正在连接…"},
    {"shared · waiting for viewers", "共享中 · 正在等待查看者"},
    {"shared · waiting for someone to join", "共享中 · 正在等待他人加入"},
    {" joined (can type)", " 人已加入（可输入）"},
    {"shared · ", "共享中 · "},
    {"sharing ended", "共享已结束"},
    {"relay connected", "中继已连接"},
    {"relay ended", "中继已结束"},
    {" active viewers", " 位活跃查看者"},
    {" active viewer", " 位活跃查看者"},
    {" active / ", " 位活跃 / "},
    {" connected", " 位已连接"},
}};

// The plural " viewers" has to precede " viewer" here too. "1 active / 3 viewers" becomes "1 位活跃 /
// 3 位查看者".
constexpr std::array<Replacement, 6> kSummaryReplacements = {{
    {"no one has joined yet", "尚无人加入"},
    {" joined (can type)", " 人已加入（可输入）"},
    {" viewers", " 位查看者"},
    {" viewer", " 位查看者"},
    {" active / ", " 位活跃 / "},
    {" connected", " 位已连接"},
}};

// These are compared with the end of the text, and no entry is the ending of another, so their
// order is free.
constexpr std::array<Replacement, 6> kCountSuffixes = {{
    {" running", " 个运行中"},
    {" idle", " 个空闲"},
    {" error", " 个错误"},
    {" tokens", " 个令牌"},
    {" tab", " 个标签页"},
    {" tabs", " 个标签页"},
}};

// English prefix and suffix around a value, and the Chinese text put around the same value.
struct Shape {
  std::string_view prefix;
  std::string_view suffix;
  std::string_view chinese_prefix;
  std::string_view chinese_suffix;
};

// An empty suffix matches any ending, so such an entry takes everything after its prefix as the
// value: "+ 3 more" needs both ends, "Connect to build-box" just the first.
constexpr std::array<Shape, 6> kShapesBeforeAge = {{
    {"● testing ", "", "● 正在测试 ", ""},
    {"Delete this host and its ", " configured project(s)?", "删除此主机及其 ", " 个已配置项目？"},
    {"More (", ")", "更多（", "）"},
    {"+ ", " more", "另有 ", " 项"},
    {"Location: ", "", "位置：", ""},
    {"Connect to ", "", "连接到 ", ""},
}};

constexpr std::array<Shape, 10> kShapesAfterAge = {{
    {"Start ", "", "启动 ", ""},
    {"Launch ", "", "启动 ", ""},
    {"Balance: ", " remaining", "余额：剩余 ", ""},
    {"Balance: ", "", "余额：", ""},
    {"Choose from ", " saved servers", "从 ", " 个已保存服务器中选择"},
    {"Waiting for authorization… (expires in ", ")", "正在等待授权…（", " 后过期）"},
    {"Error: ", "", "错误：", ""},
    {"Signed in as ", "", "已登录为 ", ""},
    {"Version ", " is available.", "版本 ", " 可用。"},
    {"Published ", "", "发布于 ", ""},
}};

// Versions being installed: the value runs up to the closing "…", which the Chinese text keeps.
constexpr std::array<Replacement, 2> kEllipsisShapes = {{
    {"Installing version ", "正在安装版本 "},
    {"Downloading and verifying version ", "正在下载并验证版本 "},
}};

// "Confirming version 1.4.2 is still current…" also ends in an ellipsis, but its prefix is not in
// kEllipsisShapes, so it gets past that step and is matched here.
constexpr std::array<Shape, 13> kShapesAfterVersions = {{
    {"Version ", " is ready to install.", "版本 ", " 已准备好安装。"},
    {"Confirming version ", " is still current…", "正在确认版本 ", " 仍为当前更新…"},
    {"Update ", " available", "更新 ", " 可用"},
    {"Downloading update ", "", "正在下载更新 ", ""},
    {"Restart to update ", "", "重启以更新至 ", ""},
    {"Installing update ", "", "正在安装更新 ", ""},
    {"Verifying update ", "", "正在验证更新 ", ""},
    {"regex: ", "", "正则表达式：", ""},
    {"preparing ", " attachment(s)…", "正在准备 ", " 个附件…"},
    {"uploading ", " file(s)…", "正在上传 ", " 个文件…"},
    {"attached ", " file(s)", "已附加 ", " 个文件"},
    {"queued ", " attachment(s)", "已排队 ", " 个附件"},
    {"report received → injected (", ")", "已收到报告 → 已注入（", "）"},
}};

// What follows the prefix is copied as is, so the error detail after "open failed: " stays in its
// own language.
constexpr std::array<Replacement, 13> kPrefixSwaps = {{
    {"not found: ", "未找到："},
    {"opening ", "正在打开 "},
    {"downloading ", "正在下载 "},
    {"searching ", "正在搜索 "},
    {"session sharing started, but invite copy failed: ", "会话共享已启动，但邀请复制失败："},
    {"invite copy failed: ", "邀请复制失败："},
    {"invite rotation failed: ", "邀请轮换失败："},
    {"attach failed: ", "附件处理失败："},
    {"open failed: ", "打开失败："},
    {"share failed: ", "共享失败："},
    {"report read failed: ", "读取报告失败："},
    {"opened ", "已打开 "},
    {"shared ", "已共享 "},
}};

std::string concat(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  out.append(a).append(b).append(c);
  return out;
}

template <std::size_t N>
std::optional<std::string> match_shapes(std::string_view text, const std::array<Shape, N>& shapes) {
  for (const auto& s : shapes) {
    // Prefix and suffix may overlap in a short text. "Update available" has 16 bytes, yet "Update
    // " and " available" need 17 and share the space; without this check the length below would
    // wrap around.
    if (text.size() < s.prefix.size() + s.suffix.size()) continue;
    if (!text.starts_with(s.prefix) || !text.ends_with(s.suffix)) continue;
    std::string_view value = text.substr(s.prefix.size(), text.size() - s.prefix.size() - s.suffix.size());
    return concat(s.chinese_prefix, value, s.chinese_suffix);
  }
  return std::nullopt;
}

// "Last connected 5m ago" and its kin.
std::optional<std::string> match_last_connected(std::string_view text) {
  constexpr std::string_view kPrefix = "Last connected ";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  const std::optional<std::string_view> found = ui_rules::strip_ago_suffix(text.substr(kPrefix.size()));
  if (!found) return std::nullopt;
  const std::string_view age = *found;
  constexpr std::string_view kChinesePrefix = "上次连接于 ";
  // back() needs at least one character. The last one is taken as the unit and the rest as the
  // number, so "5m" becomes "5 分钟前"; the number itself is not checked.
  if (!age.empty()) {
    std::string_view number = age.substr(0, age.size() - 1);
    switch (age.back()) {
      case 'd':
        return concat(kChinesePrefix, number, " 天前");
      case 'h':
        return concat(kChinesePrefix, number, " 小时前");
      case 'm':
        return concat(kChinesePrefix, number, " 分钟前");
      default:
        break;
    }
  }
  // Reached for an empty age or another last character, which stays in the text: "10s" gives
  // "上次连接于 10s 前".
  return concat(kChinesePrefix, age, " 前");
}

std::optional<std::string> match_ellipsis_shapes(std::string_view text) {
  const std::optional<std::string_view> body = ui_rules::strip_ellipsis_suffix(text);
  if (!body) return std::nullopt;
  for (const auto& [prefix, chinese] : kEllipsisShapes) {
    // The ellipsis was cut off to find the value and is put back here: "Installing version 1.4.2…"
    // gives "正在安装版本 1.4.2…".
    if (body->starts_with(prefix)) return concat(chinese, body->substr(prefix.size()), "…");
  }
  return std::nullopt;
}

}  // namespace

std::string translate_agent_count_piece(std::string_view piece) {
  constexpr std::array<Replacement, 5> kPieceSuffixes = {{
      {" agents", " 个智能体"},
      {" agent", " 个智能体"},
      {" running", " 个运行中"},
      {" done", " 个已完成"},
      {" stopped", " 个已停止"},
  }};
  // A piece with none of these endings is returned unchanged, so a summary can come out partly
  // translated.
  for (const auto& [suffix, chinese] : kPieceSuffixes) {
    if (piece.ends_with(suffix)) return concat(piece.substr(0, piece.size() - suffix.size()), chinese);
  }
  return std::string(piece);
}

std::string translate_dynamic_ui_text(std::string text) {
  // The view points into `text`, so `text` must stay untouched until a rule has copied its result.
  std::string_view view = text;
  // Repeated prefixes collapse into one: "Live Share · Live Share · relay ended" gives "实时共享 ·
  // 中继已结束".
  if (view.starts_with(kLiveShareStatus)) {
    while (view.starts_with(kLiveShareStatus)) view.remove_prefix(kLiveShareStatus.size());
    return concat("实时共享 · ", replace_each(std::string(view), kStatusReplacements));
  }
  if (view.starts_with(kLiveShareSummary)) {
    view.remove_prefix(kLiveShareSummary.size());
    return concat("实时共享：", replace_each(std::string(view), kSummaryReplacements));
  }
  // A text with " agent" anywhere is settled here and does not reach the rules below. It is split
  // at the separators and each piece is translated alone: "3 agents · 1 running" gives "3 个智能体 · 1
  // 个运行中".
  if (view.find(" agent") != std::string_view::npos) {
    std::string out;
    std::size_t start = 0;
    while (true) {
      std::size_t found = view.find(kSeparator, start);
      out += translate_agent_count_piece(
          view.substr(start, found == std::string_view::npos ? found : found - start));
      if (found == std::string_view::npos) break;
      out += kSeparator;
      start = found + kSeparator.size();
    }
    return out;
  }
  // Endings are tested before the prefix tables, so a text ending in " idle" is decided by that
  // ending however it starts.
  for (const auto& [suffix, chinese] : kCountSuffixes) {
    if (view.ends_with(suffix)) return concat(view.substr(0, view.size() - suffix.size()), chinese);
  }
  if (auto shaped = match_shapes(view, kShapesBeforeAge)) return std::move(*shaped);
  if (auto age = match_last_connected(view)) return std::move(*age);
  if (auto shaped = match_shapes(view, kShapesAfterAge)) return std::move(*shaped);
  if (auto shaped = match_ellipsis_shapes(view)) return std::move(*shaped);
  if (auto shaped = match_shapes(view, kShapesAfterVersions)) return std::move(*shaped);
  for (const auto& [prefix, chinese] : kPrefixSwaps) {
    if (view.starts_with(prefix)) return concat(chinese, view.substr(prefix.size()));
  }
  // The loosest pattern comes last because " of " can occur inside ordinary wording. The first
  // occurrence is split and its 4 bytes skipped: "2 of 5" gives "2 / 5".
  if (std::size_t of = view.find(" of "); of != std::string_view::npos) {
    return concat(view.substr(0, of), " / ", view.substr(of + 4));
  }
  return text;
}

}  // namespace velbrin::ui_text
