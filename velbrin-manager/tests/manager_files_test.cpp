#include <gtest/gtest.h>

#include "ledger/workspace_json.h"
#include "manager_json/json_codec.h"
#include "manager_storage/manager_files.h"
#include "manager_storage_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::manager {
namespace {

using namespace storage_testing;

std::string written(const WorkspaceSnapshot& record) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  EXPECT_TRUE(write_workspace_snapshot(writer, record));
  return out;
}

std::string read_error(std::string_view bytes) {
  auto record = read_workspace_snapshot(bytes);
  return record ? std::string("<ok>") : record.error().text();
}

// A version-1 record as older files hold it: no receipt, no budget.
constexpr std::string_view kVersionOne =
    R"({"version":1,"id":"manager-old","settings":{"name":"Old","workspace":"/w","agent":"ClaudeCode"},)"
    R"("revision":0,"projects":{},"ledger":{"version":1,"decisions":[]}})";

std::string with(std::string_view base, std::string_view from, std::string_view to) {
  std::string text(base);
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(ManagerRecordFile, WritesTheExactCompactForm) {
  testing_support::TempFolder folder;
  const WorkspaceSnapshot record = record_for("/work/project");
  const auto target = folder.path() / "manager.json";
  ASSERT_TRUE(write_manager_record(target, record, WriteMode::create_new));
  EXPECT_EQ(
      read_file(target),
      R"({"version":3,"creation_receipt":{"request_id":"request-1","request":{"settings":{"name":"Planner",)"
      R"("workspace":"/work/project","agent":"Codex"},"initial_projects":[]},"resolved_workspace":)"
      R"("/work/project","catalog":null,"initial_configuration_revision":0},"native_launch_budget":)"
      R"("unspecified","id":"manager-test-1","settings":{"name":"Planner","workspace":"/work/project",)"
      R"("agent":"Codex"},"revision":0,"projects":{},"ledger":{"version":1,"decisions":[]}})"
      "\n");
  auto back = read_manager_record_file(target);
  ASSERT_TRUE(back) << error_text(back);
  EXPECT_TRUE(workspace_snapshot_equals(*back, record));
  auto again = write_manager_record(target, record, WriteMode::create_new);
  ASSERT_FALSE(again);
  EXPECT_EQ(setup_error_code_name(storage_error_code(again.error())), "request_conflict");
  EXPECT_TRUE(write_manager_record(target, record, WriteMode::replace));
}

TEST(ManagerRecordFile, VersionAndBudget) {
  auto one = read_workspace_snapshot(kVersionOne);
  ASSERT_TRUE(one) << one.error().text();
  EXPECT_EQ(one->native_launch_budget, NativeLaunchBudget{launch_budget::Unspecified{}});
  // A version-1 Manager holding a limit in memory is written without the member.
  WorkspaceSnapshot limited = *one;
  limited.native_launch_budget = launch_budget::Limited{4};
  EXPECT_EQ(written(limited).find("native_launch_budget"), std::string::npos);

  const std::string two = with(kVersionOne, R"("version":1)", R"("version":2)");
  EXPECT_EQ(read_error(two),
            "workspace versions two and three require an explicit native launch budget at line 1 column 161");
  auto budgeted =
      read_workspace_snapshot(with(two, R"("id")", R"("native_launch_budget":{"limited":4},"id")"));
  ASSERT_TRUE(budgeted) << budgeted.error().text();
  EXPECT_EQ(budgeted->native_launch_budget, NativeLaunchBudget{launch_budget::Limited{4}});
  EXPECT_NE(written(*budgeted).find(R"("native_launch_budget":{"limited":4})"), std::string::npos);
  auto old_form =
      read_workspace_snapshot(with(two, R"("id")", R"("native_launch_budget":{"unspecified":null},"id")"));
  ASSERT_TRUE(old_form) << old_form.error().text();
  EXPECT_NE(written(*old_form).find(R"("native_launch_budget":"unspecified")"), std::string::npos);
}

TEST(ManagerRecordFile, ReaderRefusals) {
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {with(kVersionOne, R"("id")", R"("creation_receipt":null,"id")"),
       "invalid type: null, expected struct CreationReceipt with 5 elements at line 1 column 36"},
      {with(kVersionOne, R"("version":1)", R"("version":2,"native_launch_budget":null)"),
       "expected value at line 1 column 37"},
      {with(kVersionOne, R"("version":1)", R"("version":2,"native_launch_budget":"limited")"),
       "invalid type: unit variant, expected newtype variant at line 1 column 45"},
      {with(kVersionOne, R"("version":1)", R"("extra":1,"version":1)"),
       "unknown field `extra`, expected one of `version`, `creation_receipt`, `native_launch_budget`, `id`, "
       "`settings`, `revision`, `projects`, `ledger` at line 1 column 8"},
      {with(kVersionOne, R"("revision":0)", R"("revision":-1)"),
       "invalid value: integer `-1`, expected u64 at line 1 column 109"},
      {with(kVersionOne, R"("version":1)", R"("version":4294967296)"),
       "invalid value: integer `4294967296`, expected u32 at line 1 column 21"},
      {with(kVersionOne, R"("id":"manager-old")", R"("id":"Manager-Old")"),
       "invalid Manager ID at line 1 column 31"},
      {with(kVersionOne, R"("revision":0,)", ""), "missing field `revision` at line 1 column 148"},
      {std::string(kVersionOne) + "{}", "trailing characters at line 1 column 162"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error(c.bytes), c.error) << c.bytes;
  EXPECT_EQ(read_error(std::string(kVersionOne) + " \r\n\t"), "<ok>");
}

TEST(ManagerRecordFile, UnknownKeysInsideSettingsAndProjectsAreDropped) {
  auto record = read_workspace_snapshot(
      with(with(kVersionOne, R"("agent":"ClaudeCode"})", R"("agent":"ClaudeCode","color":"red"})"),
           R"("projects":{})", R"("projects":{"p":{"agent":null,"pin":1},"p":{"agent":"Codex"}})"));
  ASSERT_TRUE(record) << record.error().text();
  ASSERT_EQ(record->projects.size(), 1u);
  EXPECT_EQ(record->projects.at("p").agent, ManagerAgentKind::Codex);
  const std::string again = written(*record);
  EXPECT_EQ(again.find("color"), std::string::npos);
  EXPECT_EQ(again.find("pin"), std::string::npos);
}

TEST(ManagerRecordFile, AFileThatDoesNotParseIsAFormatError) {
  testing_support::TempFolder folder;
  write_file(folder.path() / "manager.json", "{\"version\":");
  EXPECT_EQ(error_text(read_manager_record_file(folder.path() / "manager.json")),
            "invalid Manager record: EOF while parsing a value at line 1 column 11");
}

HomeAnchor anchor_for(const std::filesystem::path& workspace) {
  return HomeAnchor{HomeLocation{1, "manager-1-2-3", "/registry", workspace}, receipt_for(workspace)};
}

TEST(RegistrationFile, IsCreatedOnceInItsExactForm) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager-registration.json";
  const HomeAnchor anchor = anchor_for("/work/project");
  ASSERT_TRUE(write_manager_registration_file(target, anchor));
  EXPECT_EQ(read_file(target),
            R"({"location":{"version":1,"manager_id":"manager-1-2-3","registry_root":"/registry",)"
            R"("workspace":"/work/project"},"creation":{"request_id":"request-1","request":{"settings":)"
            R"({"name":"Planner","workspace":"/work/project","agent":"Codex"},"initial_projects":[]},)"
            R"("resolved_workspace":"/work/project","catalog":null,"initial_configuration_revision":0}})"
            "\n");
  auto back = read_manager_registration_file(target);
  ASSERT_TRUE(back) << error_text(back);
  EXPECT_EQ(*back, anchor);
  auto again = write_manager_registration_file(target, anchor_for("/elsewhere"));
  ASSERT_FALSE(again);
  EXPECT_EQ(setup_error_code_name(storage_error_code(again.error())), "request_conflict");
  EXPECT_EQ(read_manager_registration_file(target).value(), anchor);
}

TEST(RegistrationFile, RefusesExtraKeysAndBadIds) {
  testing_support::TempFolder folder;
  const auto target = folder.path() / "manager-registration.json";
  ASSERT_TRUE(write_manager_registration_file(target, anchor_for("/w")));
  const std::string good = read_file(target);
  write_file(target, with(good, R"("version":1,)", R"("version":1,"extra":0,)"));
  EXPECT_EQ(error_text(read_manager_registration_file(target)),
            "invalid Manager record: unknown field `extra`, expected one of `version`, `manager_id`, "
            "`registry_root`, `workspace` at line 1 column 32");
  write_file(target, with(good, "manager-1-2-3", "manager-"));
  EXPECT_EQ(error_text(read_manager_registration_file(target)),
            "invalid Manager record: invalid Manager ID at line 1 column 48");
}

}  // namespace
}  // namespace velbrin::manager
