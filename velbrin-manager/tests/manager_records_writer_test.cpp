/*
 * Checks the exact JSON text that the Manager's record writers produce. Whole strings are
 * compared, so member order, separators and escaping are all part of what is tested. The writers
 * are driven as functions that return text, as member writers sharing one open object, and through
 * a growing string or a capped buffer. Two tests also read text back: one proves a round trip, the
 * other shows what a reader drops before the record is written again.
 */
#include <gtest/gtest.h>

#include "manager_json_test_support.h"
#include "manager_records/result_records.h"
#include "manager_records_samples.h"

namespace velbrin::manager {
namespace {

using manager_json::testing_support::read_text;
using manager_json::testing_support::write_compact;

TEST(ManagerRecordsWriter, SmallResultRecords) {
  EXPECT_EQ(write_plan_record(PlanRecord{1, "plan-1", 4, {}}),
            R"({"version":1,"planning_id":"plan-1","configuration_revision":4,"operations":[]})");
  // An operation is an object with its kind first, then its identifier and, except for
  // create_goal, a task revision. Putting four operations in one list also pins the commas between
  // elements.
  EXPECT_EQ(write_plan_record(PlanRecord{
                1,
                "p",
                0,
                {plan_operation::CreateGoal{"g"}, plan_operation::CreateTask{"t", 1},
                 plan_operation::ReviseTask{"t", 2}, plan_operation::ReviseTaskDependencies{"t", 3}}}),
            R"({"version":1,"planning_id":"p","configuration_revision":0,"operations":[)"
            R"({"kind":"create_goal","goal_id":"g"},{"kind":"create_task","task_id":"t","task_revision":1},)"
            R"({"kind":"revise_task","task_id":"t","task_revision":2},)"
            R"({"kind":"revise_task_dependencies","task_id":"t","task_revision":3}]})");
  // The value holds a bare quote. The expected text is a raw string, so the backslash in it is
  // output, not C++ syntax.
  EXPECT_EQ(write_resolve_record(ResolveRecord{1, "proc\"1", 9}),
            R"({"version":1,"processing_id":"proc\"1","configuration_revision":9})");
  EXPECT_EQ(write_session_host_descriptor(SessionHostDescriptor{1, 4242, 65535, "t"}),
            R"({"version":1,"pid":4242,"port":65535,"token":"t"})");
}

TEST(ManagerRecordsWriter, MemberWritersPlaceTheirSeparators) {
  std::string out;
  manager_json::StringSink sink(out);
  manager_json::JsonWriter writer(sink);
  // The member writers add a name and a value to an object the caller has already opened, so they
  // must run between begin_object and end_object. Empty dependencies still appear as [] and empty
  // projects as {}; neither member is left out.
  ASSERT_TRUE(writer.begin_object());
  ASSERT_TRUE(json_write_run_field(writer, RunRef{"r", 0, "l"}));
  ASSERT_TRUE(json_write_agent_kind(writer, ManagerAgentKind::OpenCode));
  ASSERT_TRUE(json_write_task_spec(writer, "task_spec", TaskSpec{}));
  ASSERT_TRUE(json_write_task_dependencies(writer, {}));
  ASSERT_TRUE(json_write_local_directory_identity(writer, "root", samples::unix_identity()));
  ASSERT_TRUE(json_write_home_location(writer, "location", samples::home_location()));
  ASSERT_TRUE(json_write_manager_projects(writer, {}));
  ASSERT_TRUE(writer.end_object());
  EXPECT_EQ(
      out,
      R"({"run":{"run_id":"r","task_revision":0,"launch_id":"l"},"agent":"OpenCode",)"
      R"("task_spec":{"objective":"","scope":"","acceptance":""},"dependencies":[],)"
      R"("root":{"canonical_at_claim":"/home/u/work","object":{"Unix":{"device":64769,"inode":1234567}}},)"
      R"("location":{"version":1,"manager_id":"manager-abc_1","registry_root":"/home/u/.config/velbrin/managers","workspace":"C:\\ws"},)"
      R"("projects":{}})");
}

TEST(ManagerRecordsWriter, OtherSinksOfARunReference) {
  std::string buffer;
  json_buffer_write_run_ref(buffer, RunRef{"r", 1, "l"});
  EXPECT_EQ(buffer, R"({"run_id":"r","task_revision":1,"launch_id":"l"})");
  // The full reference takes 48 bytes, and ten are used up right after the colon of run_id, so the
  // write must report an error.
  os::LimitedBuffer view{.cap = 10};
  auto refused = json_limited_write_run_ref(view, RunRef{"r", 1, "l"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "read view limit");
  os::LimitedBuffer dependency_view{.cap = 1000};
  ASSERT_TRUE(json_limited_write_dependency(dependency_view, AcceptedTaskRevision{"t", 2}));
  EXPECT_EQ(dependency_view.content, R"({"AcceptedTaskRevision":{"task_id":"t","task_revision":2}})");
}

TEST(ManagerRecordsWriter, ZeroFileIdentifierIsSixteenZeros) {
  const LocalDirectoryIdentity identity{"C:\\x", WindowsDirectoryObject{0, {}}};
  EXPECT_EQ(write_compact(identity),
            R"({"canonical_at_claim":"C:\\x","object":{"Windows":{"volume_serial_number":0,)"
            R"("file_id":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}}})");
  EXPECT_EQ(*read_text<LocalDirectoryIdentity>(write_compact(identity)), identity);
}

TEST(ManagerRecordsWriter, UnknownKeysOfSkippingRecordsAreDropped) {
  // The unknown x comes twice, once with nested values, and neither its content nor the repetition
  // is an error. Location and session arrive as arrays, matched by position, and are written back
  // as objects with named members.
  auto request =
      read_text<RunRequest>(R"({"x":{"a":[1,{"b":null}]},"id":"i","task_id":"t","task_revision":1,"x":[[]],)"
                            R"("location":["l",1,"Local","/d"],"session":["Codex","s",null],"input":"in"})");
  ASSERT_TRUE(request) << request.error().text();
  EXPECT_EQ(
      write_compact(*request),
      R"({"id":"i","task_id":"t","task_revision":1,"location":{"location_id":"l","version":1,"host":"Local",)"
      R"("directory":"/d"},"session":{"agent":"Codex","launch_id":"s","native_session_id":null},"input":"in"})");
}

}  // namespace
}  // namespace velbrin::manager
