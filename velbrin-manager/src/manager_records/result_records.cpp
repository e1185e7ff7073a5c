#include "manager_records/result_records.h"

#include "manager_json/json_writer.h"

namespace velbrin::manager {

using namespace manager_json;

namespace {

// Writers into a growing buffer cannot fail: every value here is a text or a number.
class RecordText {
 public:
  RecordText() : sink_(out_), writer_(sink_) {
    out_.reserve(128);
    (void)writer_.begin_object();
  }
  JsonWriter& writer() { return writer_; }
  void text(std::string_view key, std::string_view value) {
    (void)writer_.key(key);
    (void)writer_.string(value);
  }
  void number(std::string_view key, std::uint64_t value) {
    (void)writer_.key(key);
    (void)writer_.unsigned_integer(value);
  }
  std::string finish() {
    (void)writer_.end_object();
    return std::move(out_);
  }

 private:
  std::string out_;
  StringSink sink_;
  JsonWriter writer_;
};

void write_operation(JsonWriter& writer, const PlanOperationResult& operation) {
  namespace po = plan_operation;
  (void)writer.begin_object();
  const auto tagged = [&](std::string_view kind, std::string_view id_key, std::string_view id) {
    (void)writer.key("kind");
    (void)writer.string(kind);
    (void)writer.key(id_key);
    (void)writer.string(id);
  };
  const auto revision = [&](std::uint64_t value) {
    (void)writer.key("task_revision");
    (void)writer.unsigned_integer(value);
  };
  if (const auto* goal = std::get_if<po::CreateGoal>(&operation)) {
    tagged("create_goal", "goal_id", goal->goal_id);
  } else if (const auto* task = std::get_if<po::CreateTask>(&operation)) {
    tagged("create_task", "task_id", task->task_id);
    revision(task->task_revision);
  } else if (const auto* revise = std::get_if<po::ReviseTask>(&operation)) {
    tagged("revise_task", "task_id", revise->task_id);
    revision(revise->task_revision);
  } else {
    const auto& dependencies = std::get<po::ReviseTaskDependencies>(operation);
    tagged("revise_task_dependencies", "task_id", dependencies.task_id);
    revision(dependencies.task_revision);
  }
  (void)writer.end_object();
}

}  // namespace

std::string write_plan_record(const PlanRecord& record) {
  RecordText out;
  out.number("version", record.version);
  out.text("planning_id", record.planning_id);
  out.number("configuration_revision", record.configuration_revision);
  (void)out.writer().key("operations");
  (void)out.writer().begin_array();
  for (const auto& operation : record.operations) write_operation(out.writer(), operation);
  (void)out.writer().end_array();
  return out.finish();
}

std::string write_resolve_record(const ResolveRecord& record) {
  RecordText out;
  out.number("version", record.version);
  out.text("processing_id", record.processing_id);
  out.number("configuration_revision", record.configuration_revision);
  return out.finish();
}

std::string write_session_host_descriptor(const SessionHostDescriptor& descriptor) {
  RecordText out;
  out.number("version", descriptor.version);
  out.number("pid", descriptor.pid);
  out.number("port", descriptor.port);
  out.text("token", descriptor.token);
  return out.finish();
}

}  // namespace velbrin::manager
