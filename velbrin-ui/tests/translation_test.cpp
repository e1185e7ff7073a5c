/*
 * Checks the Chinese translations of the interface, from the fixed table to the rules for texts
 * with changing parts. translate_ui_text finds whole strings in the table and gives nothing on a
 * miss, while translate_dynamic_ui_text rewrites known patterns and returns other text as it came.
 * fixed_text and localized_text follow the active interface language, which is process-wide, so
 * the test that switches it ends by setting English. Other tests collect texts from the settings
 * schema and the project forms, so that a new text there without a table entry fails here.
 */
#include <set>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "projects/project_form.h"
#include "projects/ssh_host_form.h"
#include "settings/settings_schema.h"
#include "ui_text/dynamic_translation.h"
#include "ui_text/interface_language.h"
#include "ui_text/translation_table.h"

namespace velbrin::ui_text {
namespace {

// The marker makes a miss differ from a translation that equals its key, such as "ID".
std::string lookup(std::string_view text) {
  auto found = translate_ui_text(text);
  return found ? std::string(*found) : "<none>";
}

TEST(TranslationTable, TableShape) {
  auto entries = translation_entries();
  // Adding or removing a table entry means changing this number too.
  ASSERT_EQ(entries.size(), 803u);
  std::set<std::string_view> keys;
  // Counts entries whose translation is the same as the English, such as product and theme names.
  // The fixed total below catches an entry that was added but left untranslated.
  std::size_t identity = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    EXPECT_TRUE(keys.insert(e.english).second) << e.english;
    // Sizes are in bytes, not characters, so "…" counts as three. A key outside these bounds means
    // that the constants must change with the table.
    EXPECT_GE(e.english.size(), kShortestKey);
    EXPECT_LE(e.english.size(), kLongestKey);
    EXPECT_TRUE(is_valid_utf8(e.chinese)) << e.english;
    EXPECT_FALSE(e.chinese.empty()) << e.english;
    if (i > 0) {
      const auto& p = entries[i - 1];
      // Entries are ordered by length first and by bytes within one length: "ID" stands before
      // "No", and both before "Yes". A new entry must go in at its sorted place, not at the end or
      // beside related texts.
      EXPECT_TRUE(p.english.size() < e.english.size() ||
                  (p.english.size() == e.english.size() && p.english < e.english))
          << e.english;
    }
    if (e.english == e.chinese) ++identity;
    // Every key is found by lookup.
    EXPECT_EQ(translate_ui_text(e.english), e.chinese);
  }
  EXPECT_EQ(identity, 7u);
}

// A Chinese interface shows no English on the settings pages: every title, label and help text
// of the schema has its translation.
TEST(TranslationTable, EverySettingsTextHasATranslation) {
  // The loop reads the live schema, so a new row needs its table entries at the same time. An
  // empty title, label or help would fail as well, since the empty string has no translation.
  for (const settings::SettingsSection& section : settings::settings_schema()) {
    EXPECT_TRUE(translate_ui_text(section.title)) << section.title;
    for (const settings::SettingsGroup& group : section.groups) {
      EXPECT_TRUE(translate_ui_text(group.title)) << group.title;
      const auto* rows = std::get_if<std::vector<settings::SettingsRow>>(&group.body);
      // A group whose body is not a list of rows has only its title checked here.
      if (rows == nullptr) continue;
      for (const settings::SettingsRow& row : *rows) {
        EXPECT_TRUE(translate_ui_text(row.label)) << row.label;
        EXPECT_TRUE(translate_ui_text(row.help)) << row.help;
      }
    }
  }
}

// The reasons a project or SSH host form gives under an empty or refused field are shown in the
// Chinese interface too.
TEST(TranslationTable, EveryFormFieldReasonHasATranslation) {
  std::vector<std::string> reasons;
  projects::ProjectForm project;
  // A name of one space is used to bring out the form's complaint about the name.
  project.name = " ";
  for (const projects::ProjectFormProblem& problem : projects::project_form_problems(project))
    reasons.push_back(problem.text);
  const auto host = [](bool manual, std::string hostname, std::string user, std::string port) {
    projects::SshHostForm form;
    form.manual = manual;
    form.hostname = std::move(hostname);
    form.user = std::move(user);
    form.port = std::move(port);
    return form;
  };
  // The four hosts are chosen to set off different complaints: an entry that is not manual with
  // port 0, a manual one with nothing filled in, one with only a host name, and one whose host
  // name and user both start with a dash.
  for (const projects::SshHostForm& form : {host(false, "", "", "0"), host(true, "", "", ""),
                                            host(true, "h", "", ""), host(true, "-h", "-u", "")})
    for (const projects::SshHostFormProblem& problem : projects::ssh_host_form_problems(form))
      reasons.push_back(problem.text);
  // The set drops reasons that several forms share. Without this count, a form that stopped
  // reporting a problem would leave fewer texts to check and the test would still pass.
  EXPECT_EQ(std::set<std::string>(reasons.begin(), reasons.end()).size(), 8u);
  for (const std::string& reason : reasons) EXPECT_TRUE(translate_ui_text(reason)) << reason;
}

TEST(TranslationTable, ExactLookups) {
  // A lookup matches the whole string byte for byte, with no trimming and no change of case:
  // "LOCAL" is found only because it has its own entry. Three dots and the "…" character are
  // different keys too. "Loading…" and "Saving..." are found while "Loading..." and "Saving…" are
  // not, and "Connecting" has both forms. A text in the interface must therefore be spelled
  // exactly as its key, down to the line ending.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Cancel", "取消"},
      {"cancel", "<none>"},
      {" Cancel", "<none>"},
      {"Cancel ", "<none>"},
      {"CANCEL", "<none>"},
      {"", "<none>"},
      {"a", "<none>"},
      {"No", "否"},
      {"Yes", "是"},
      {"Loading…", "正在加载…"},
      {"loading…", "正在加载…"},
      {"Loading...", "<none>"},
      {"Saving...", "正在保存…"},
      {"Saving…", "<none>"},
      {"ID", "ID"},
      {"One Dark", "One Dark"},
      {"Agent Bridge…", "Agent Bridge…"},
      {"GitHub Copilot", "GitHub Copilot"},
      {"Local", "本地"},
      {"LOCAL", "本地"},
      {"Connecting...", "正在连接…"},
      {"Connecting…", "正在连接…"},
      {"Split vertical", "垂直拆分"},
      {"Split vertically", "垂直拆分"},
      {"Mon", "一"},
      {"Sun", "日"},
      {"Hour", "时"},
      {"Minutes", "分钟"},
      {"now", "刚刚"},
      {"week", "周"},
      {"files", "个文件"},
      {"Tomorrow 02:00", "明天凌晨 2 点"},
      {"Due now", "现在执行"},
      {"from now", "后执行"},
      {"Sent at", "发送时间："},
      {"Last sent:", "上次发送："},
      {"(unset)", "（未设置）"},
      {"Port (optional)", "端口（可选）"},
      {"Shutdown timeout (ms)", "关闭超时（毫秒）"},
      {"↑↓ Select  ·  Enter Connect  ·  Esc Close", "↑↓ 选择  ·  Enter 连接  ·  Esc 关闭"},
      {"Dark+", "深色+"},
      {"Light+", "浅色+"},
      {"Gruvbox Dark", "Gruvbox 深色"},
      {"Solarized Light", "Solarized 浅色"},
      {"Close Velbrin?", "关闭 Velbrin？"},
      {"Paste the complete velbrin://join invite. Its access token and encryption key stay in this process.",
       "请粘贴完整的 velbrin://join 邀请；访问令牌和加密密钥只保留在本进程中。"},
      {"Reset interface scale to 100%", "将界面缩放重置为 100%"},
      {"Seconds between SSH live-status round-trips. Range 2..120.",
       "SSH 实时状态轮询间隔（秒），范围 2..120。"},
      {"Scales menus and application chrome only. Range -8..8 in half-level steps.",
       "仅缩放菜单和应用界面，范围 -8..8，步进 0.5。"},
      {"Lines kept per pane. Changes apply immediately. Range 1..50000.",
       "每个窗格保留的行数；修改后立即生效。范围 1..50000。"},
      {"That local time does not exist", "此本地时间受夏令时影响不存在，请选择其他时间"},
      {"The schedule reached its time limit", "已超过可安排的时间范围，请创建新计划。"},
      {"Orchestrators", "Orchestrator 工作台"},
      {"Use continue", "填入 continue"},
      {"Balance: N/A", "余额：不可用"},
      {"Balance: (no key)", "余额：（无密钥）"},
      {"Balance: loading...", "余额：正在加载…"},
      {"Microsoft Store manages installation and updates for this build.",
       "此构建的安装和更新由 Microsoft Store 管理。"},
      {"No providers configured.\nClick + Add Provider below.",
       "尚未配置服务商。\n请点击下方的“+ 添加服务商”。"},
      {"No providers configured.\r\nClick + Add Provider below.", "<none>"},
      {"Enter this code at github.com/login/device :", "在 github.com/login/device 输入此代码："},
      {"Drawn with", "实际使用"},
      {"Another preset already has this name.", "已有其他预设使用此名称。"},
      {"+ New preset", "+ 新建预设"},
  };
  for (const auto& [english, chinese] : cases) EXPECT_EQ(lookup(english), chinese) << english;

  const std::string longest =
      "Direct-download builds prepare signed updates in the background; installation stays explicit. "
      "Microsoft "
      "Store builds are updated by the Store.";
  // The checks below try lengths around this one, so a changed text must stop the test here.
  ASSERT_EQ(longest.size(), 142u);
  EXPECT_NE(lookup(longest), "<none>");
  // One added byte gives a miss: a key that is merely the start of the text does not count.
  EXPECT_EQ(lookup(longest + "x"), "<none>");
  EXPECT_EQ(lookup(std::string(143, 'a')), "<none>");
  // The byte 0xff can't occur in UTF-8; such input gives a plain miss.
  EXPECT_EQ(lookup("Cancel\xff"), "<none>");
}

TEST(TranslationTable, LanguageSwitchChangesTheNextLookup) {
  // Both languages are set explicitly, so the result does not depend on which test ran before.
  set_active_interface_language(settings::InterfaceLanguage::English);
  EXPECT_EQ(fixed_text("Cancel"), "Cancel");
  EXPECT_EQ(localized_text("2 running"), "2 running");
  set_active_interface_language(settings::InterfaceLanguage::Chinese);
  EXPECT_EQ(fixed_text("Cancel"), "取消");
  // Text without an entry is shown in English rather than left blank.
  EXPECT_EQ(fixed_text("Unknown words"), "Unknown words");
  EXPECT_EQ(localized_text("Cancel"), "取消");
  // localized_text handles fixed texts and those with a number in them. "2 running" is no fixed
  // phrase, so it takes the count pattern and keeps its 2.
  EXPECT_EQ(localized_text("2 running"), "2 个运行中");
  set_active_interface_language(settings::InterfaceLanguage::English);
}

TEST(DynamicTranslation, Rules) {
  // Several rows pin down how the patterns meet. Agent counts are translated piece by piece
  // between the dots, so "paused" stays English and an empty piece stays empty. In "Error: 2
  // running" the count at the end is translated and the prefix is left alone, while "Error: boom"
  // has its prefix translated. Elapsed times spell out m, h and d, but "2w" is kept as written.
  // "Installing version" needs the closing "…" character, and "More (" needs its closing bracket,
  // though nothing has to stand between the brackets.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Live Share · shared · waiting for viewers", "实时共享 · 共享中 · 正在等待查看者"},
      {"Live Share · 1 active viewer", "实时共享 · 1 位活跃查看者"},
      {"Live Share · shared · waiting for someone to join", "实时共享 · 共享中 · 正在等待他人加入"},
      {"Live Share · shared · 2 joined (can type)", "实时共享 · 共享中 · 2 人已加入（可输入）"},
      {"Live Share · 2 active / 3 connected", "实时共享 · 2 位活跃 / 3 位已连接"},
      {"Live Share · Live Share · x", "实时共享 · x"},
      {"Live Share · connecting…", "实时共享 · 正在连接…"},
      {"Live Share: 2 viewers", "实时共享：2 位查看者"},
      {"Live Share: 1 joined (can type)", "实时共享：1 人已加入（可输入）"},
      {"Live Share: 3 joined (can type)", "实时共享：3 人已加入（可输入）"},
      {"Live Share: no one has joined yet", "实时共享：尚无人加入"},
      {"Live Share: ", "实时共享："},
      {"Live Share: Live Share: 1 viewer", "实时共享：Live Share: 1 位查看者"},
      {"3 agents · 1 running · 2 done", "3 个智能体 · 1 个运行中 · 2 个已完成"},
      {"0 agents", "0 个智能体"},
      {"1 agent · paused", "1 个智能体 · paused"},
      {"2 agents ·  · 1 stopped", "2 个智能体 ·  · 1 个已停止"},
      {"2 running", "2 个运行中"},
      {"Error: 2 running", "Error: 2 个运行中"},
      {"1 tab", "1 个标签页"},
      {"4 tabs", "4 个标签页"},
      {"0 error", "0 个错误"},
      {"3 idle", "3 个空闲"},
      {"12k tokens", "12k 个令牌"},
      {"● testing 3", "● 正在测试 3"},
      {"Delete this host and its 2 configured project(s)?", "删除此主机及其 2 个已配置项目？"},
      {"+ 12 more", "另有 12 项"},
      {"+ more", "+ more"},
      {"More (3)", "更多（3）"},
      {"More ()", "更多（）"},
      {"More (", "More ("},
      {"Location: /srv", "位置：/srv"},
      {"Connect to build-box", "连接到 build-box"},
      {"Last connected 5m ago", "上次连接于 5 分钟前"},
      {"Last connected 3h ago", "上次连接于 3 小时前"},
      {"Last connected 2d ago", "上次连接于 2 天前"},
      {"Last connected 2w ago", "上次连接于 2w 前"},
      {"Last connected  ago", "上次连接于  前"},
      {"Last connected yesterday", "Last connected yesterday"},
      {"Start Codex", "启动 Codex"},
      {"Launch aider", "启动 aider"},
      {"Balance: 12.5 USD remaining", "余额：剩余 12.5 USD"},
      {"Balance: 1.0 / 5.0 USD", "余额：1.0 / 5.0 USD"},
      {"Choose from 3 saved servers", "从 3 个已保存服务器中选择"},
      {"Waiting for authorization… (expires in 14m)", "正在等待授权…（14m 后过期）"},
      {"Error: boom", "错误：boom"},
      {"Signed in as octo", "已登录为 octo"},
      {"Version 1.4.2 is available.", "版本 1.4.2 可用。"},
      {"Published 2026-01-01", "发布于 2026-01-01"},
      {"Installing version 1.2.3…", "正在安装版本 1.2.3…"},
      {"Installing version 1.2.3", "Installing version 1.2.3"},
      {"Installing version …", "正在安装版本 …"},
      {"Installing version 1.2.3...", "Installing version 1.2.3..."},
      {"Downloading and verifying version 2.0…", "正在下载并验证版本 2.0…"},
      {"Version 1.4.2 is ready to install.", "版本 1.4.2 已准备好安装。"},
      {"Confirming version 3 is still current…", "正在确认版本 3 仍为当前更新…"},
      {"Update 1.5 available", "更新 1.5 可用"},
      {"Downloading update 1.5", "正在下载更新 1.5"},
      {"Restart to update 1.5", "重启以更新至 1.5"},
      {"Installing update 1.5", "正在安装更新 1.5"},
      {"Verifying update 1.5", "正在验证更新 1.5"},
      {"regex: a+b", "正则表达式：a+b"},
      {"preparing 2 attachment(s)…", "正在准备 2 个附件…"},
      {"uploading 3 file(s)…", "正在上传 3 个文件…"},
      {"attached 3 file(s)", "已附加 3 个文件"},
      {"queued 1 attachment(s)", "已排队 1 个附件"},
      {"report received → injected (ok)", "已收到报告 → 已注入（ok）"},
      {"not found: a.txt", "未找到：a.txt"},
      {"opening x", "正在打开 x"},
      {"downloading x", "正在下载 x"},
      {"searching x", "正在搜索 x"},
      {"session sharing started, but invite copy failed: e", "会话共享已启动，但邀请复制失败：e"},
      {"invite copy failed: e", "邀请复制失败：e"},
      {"invite rotation failed: e", "邀请轮换失败：e"},
      {"attach failed: e", "附件处理失败：e"},
      {"open failed: e", "打开失败：e"},
      {"share failed: e", "共享失败：e"},
      {"report read failed: e", "读取报告失败：e"},
      {"opened a.txt", "已打开 a.txt"},
      {"shared x", "已共享 x"},
      {"3 of 5", "3 / 5"},
      {"Out of memory", "Out / memory"},
      {"", ""},
      {"Nothing matches here", "Nothing matches here"},
  };
  // Rows such as "Nothing matches here" expect their own input back, because this function has no
  // separate result for a miss. Callers can't tell from it whether a pattern applied.
  for (const auto& [english, chinese] : cases)
    EXPECT_EQ(translate_dynamic_ui_text(english), chinese) << english;
  // The piece keeps its leading space, since it is the part that follows the number: "3" and "
  // agents" together give "3 个智能体". An unknown piece comes back unchanged.
  EXPECT_EQ(translate_agent_count_piece(" agents"), " 个智能体");
  EXPECT_EQ(translate_agent_count_piece("paused"), "paused");
}

}  // namespace
}  // namespace velbrin::ui_text
