/*
 * Writes one run as a JSON object and charges it to the caller's byte budget. write_run_document
 * emits the members in a fixed order and leaves the nested "command" and "stored" objects to
 * helpers that share its JsonWriter. Values come from two places: the stored Run, and the facts
 * the RunItem carries beside it, such as the dependency status and the text form. Each write is
 * checked before the next, so the first failure ends the document and its result goes back through
 * the lambda to write_document.
 */
#include "manager_json/json_codec.h"
#include "manager_read/ledger_documents.h"

namespace velbrin::manager {

using namespace manager_json;

namespace {

// Indexed by the numeric value of run.origin, so the names must stand in enumerator order: value 1
// gives "OwnedFreshLocalClaude". A new enumerator needs its name at the same position.
constexpr std::string_view kRunOriginNames[] = {"LegacyUnknown", "OwnedFreshLocalClaude",
                                                "OwnedFreshLocalCommand"};
constexpr std::string_view kCommandPhaseNames[] = {"prepared", "writing", "written", "uncertain"};
constexpr std::string_view kInputPhaseNames[] = {"Writing",    "Written",   "Consumed",
                                                 "Submitting", "Submitted", "Uncertain"};

// The key is written in both cases, so a reader finds the member even without a pid: 4120 gives
// "pid":4120, an empty optional gives "pid":null.
WriteResult write_optional_pid_member(JsonWriter& writer, std::string_view key,
                                      const std::optional<std::uint32_t>& pid) {
  if (auto r = writer.key(key); !r) return r;
  return pid ? writer.unsigned_integer(*pid) : writer.null();
}

WriteResult write_command_member(JsonWriter& writer, const std::optional<NativeCommandState>& command) {
  if (auto r = writer.key("command"); !r) return r;
  // Returns before begin_object, so a missing command becomes a plain null and no end_object is
  // owed.
  if (!command) return writer.null();
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r =
          write_string_member(writer, "phase", kCommandPhaseNames[static_cast<std::size_t>(command->phase)]);
      !r)
    return r;
  if (auto r = write_optional_pid_member(writer, "pid", command->pid); !r) return r;
  if (auto r = write_optional_string_member(writer, "native_session_id", command->native_session_id); !r)
    return r;
  if (auto r = write_bool_member(writer, "exited", command->exited); !r) return r;
  if (auto r = writer.key("exit_code"); !r) return r;
  // The test is on presence, not on the value, so an exit code of 0 is written as 0 and only an
  // unrecorded one as null.
  if (auto r = command->exit_code ? writer.signed_integer(*command->exit_code) : writer.null(); !r) return r;
  if (auto r = write_optional_string_member(writer, "failure", command->failure); !r) return r;
  return writer.end_object();
}

// Reduces the larger records to yes or no: directory, report and stop evidence appear here only as
// whether they exist. The cancellation flag is a parameter because it comes from the RunItem, not
// from the Run.
WriteResult write_run_stored_facts(JsonWriter& writer, const Run& run, bool cancellation_requested) {
  if (auto r = writer.key("stored"); !r) return r;
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = writer.key("delivery"); !r) return r;
  if (auto r = Json<DeliveryState>::write(writer, run.delivery); !r) return r;
  if (auto r = write_bool_member(writer, "native_launch_attempted", run.native_launch_attempted); !r)
    return r;
  if (auto r = write_bool_member(writer, "local_directory_recorded", run.local_directory.has_value()); !r)
    return r;
  if (auto r = writer.key("input_phase"); !r) return r;
  if (auto r = run.input_control
                   ? writer.string(kInputPhaseNames[static_cast<std::size_t>(run.input_control->phase)])
                   : writer.null();
      !r)
    return r;
  if (auto r = write_bool_member(writer, "started", run.started); !r) return r;
  if (auto r = write_bool_member(writer, "report_recorded", run.report.has_value()); !r) return r;
  if (auto r = write_bool_member(writer, "stopped_evidence_recorded", run.stopped_evidence.has_value()); !r)
    return r;
  // A stop observation counts only together with a prompt observation. With no prompt recorded, a
  // stored stop of true is still written as false; with a prompt, an empty stop is also false.
  const bool prompt = run.claude_prompt_observation.has_value();
  if (auto r = write_bool_member(writer, "claude_prompt_observation_recorded", prompt); !r) return r;
  if (auto r = write_bool_member(writer, "claude_stop_observation_recorded",
                                 prompt && run.claude_stop_observation.value_or(false));
      !r)
    return r;
  if (auto r = write_bool_member(writer, "cancellation_requested", cancellation_requested); !r) return r;
  return writer.end_object();
}

}  // namespace

DocumentResult<> write_run_document(const RunItem& item, std::uint64_t& budget) {
  const Run& run = item.run;
  return write_document(budget, [&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "id", item.id); !r) return r;
    if (auto r = write_string_member(writer, "task_id", run.task_id); !r) return r;
    if (auto r = write_string_member(writer, "origin", kRunOriginNames[static_cast<std::size_t>(run.origin)]);
        !r)
      return r;
    if (auto r = write_command_member(writer, run.command); !r) return r;
    if (auto r = write_optional_string_member(writer, "retired_by", run.retired_by); !r) return r;
    if (auto r = write_count_member(writer, "task_revision", run.task_revision); !r) return r;
    // Both revisions are written so that a reader can compare them: 3 beside a current 5 shows
    // that the run holds an older task revision.
    if (auto r = write_count_member(writer, "current_task_revision", item.current_task_revision); !r)
      return r;
    if (auto r = writer.key("dependencies_at_prepare"); !r) return r;
    if (auto r = writer.begin_array(); !r) return r;
    for (const DependencyAcceptance& accepted : run.dependencies_at_prepare)
      if (auto r = write_resolved_dependency(writer, accepted); !r) return r;
    if (auto r = writer.end_array(); !r) return r;
    if (auto r = write_dependency_status_member(writer, "dependency_status_in_snapshot", item.status); !r)
      return r;
    // No key is written before these two calls, so the helpers must supply their own member names.
    if (auto r = json_write_location_snapshot(writer, run.location); !r) return r;
    if (auto r = json_write_session_snapshot(writer, run.session); !r) return r;
    if (auto r = write_run_stored_facts(writer, run, item.cancellation_requested); !r) return r;
    if (auto r = write_limited_text_member(writer, "input", run.input, item.form); !r) return r;
    // A missing report is an explicit null, which keeps it distinct from an empty text. A present
    // one follows the same item.form as the input.
    if (!run.report) {
      if (auto r = writer.key("report"); !r) return r;
      if (auto r = writer.null(); !r) return r;
    } else if (auto r = write_limited_text_member(writer, "report", *run.report, item.form); !r) {
      return r;
    }
    return writer.end_object();
  });
}

}  // namespace velbrin::manager
