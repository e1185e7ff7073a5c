/*
 * Writes the overview of one Manager as a single JSON object within the caller's budget. The
 * settings, projects and launch budget come from the workspace snapshot, the session and record
 * totals from its ledger, and the message counts by filter from the caller. Each nested part has a
 * helper that writes its own key and one complete value, so the helpers can follow one another
 * inside the open object. The first failed write ends the document.
 */
#include "manager_json/json_codec.h"
#include "manager_read/ledger_documents.h"

namespace velbrin::manager {

using namespace manager_json;

namespace {

// Used for both the Manager's own agent and the session's agent, so the two are spelled alike.
WriteResult write_agent_member(JsonWriter& writer, std::string_view key, ManagerAgentKind agent) {
  if (auto r = writer.key(key); !r) return r;
  return Json<ManagerAgentKind>::write(writer, agent);
}

// Uses project ids as keys, with one small object for each. Without projects the member is an
// empty object rather than being left out.
WriteResult write_project_memberships_member(JsonWriter& writer, const ManagerProjectMap& projects) {
  if (auto r = writer.key("project_memberships"); !r) return r;
  if (auto r = writer.begin_object(); !r) return r;
  for (const auto& [id, project] : projects) {
    if (auto r = writer.key(id); !r) return r;
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = writer.key("agent"); !r) return r;
    if (auto r = Json<std::optional<ManagerAgentKind>>::write(writer, project.agent); !r) return r;
    if (auto r = writer.end_object(); !r) return r;
  }
  return writer.end_object();
}

WriteResult write_manager_session_member(JsonWriter& writer, const std::optional<ManagerSession>& session) {
  if (auto r = writer.key("native_manager_session"); !r) return r;
  // The key is already written at this point, so a value must follow; a missing session becomes
  // null.
  if (!session) return writer.null();
  const ManagerSessionLaunch& launch = session->launch;
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = write_string_member(writer, "session_id", launch.session.session_id.value); !r) return r;
  if (auto r = write_agent_member(writer, "agent", launch.agent); !r) return r;
  if (auto r = write_string_member(writer, "launch_id", launch.session.launch_id); !r) return r;
  if (auto r = write_string_member(writer, "native_session_id", launch.session.native_session_id); !r)
    return r;
  if (auto r = write_count_member(writer, "control_generation", launch.session.control_generation); !r)
    return r;
  if (auto r = write_string_member(writer, "directory_at_claim", launch.directory.canonical_at_claim); !r)
    return r;
  if (auto r = writer.key("child_pid"); !r) return r;
  // Exactly one branch runs, so the key gets either the process id or null and never two values.
  if (auto r = session->child_pid ? writer.unsigned_integer(*session->child_pid) : writer.null(); !r)
    return r;
  if (auto r = write_bool_member(writer, "binding_observed", session->binding_observed); !r) return r;
  if (auto r = write_bool_member(writer, "child_exit_observed", session->child_exit_observed); !r) return r;
  // A constant that is reached just when a session is present, so true here means that the
  // snapshot holds a session record, whatever its exit flag says.
  if (auto r = write_bool_member(writer, "directory_reserved", true); !r) return r;
  return writer.end_object();
}

// Yields two shapes: a limit of 3 becomes {"limited":3}, and anything else becomes the string
// "unspecified". Readers have to accept both an object and a string.
WriteResult write_native_launch_budget_member(JsonWriter& writer,
                                              const std::optional<NativeLaunchBudget>& budget) {
  if (auto r = writer.key("native_launch_budget"); !r) return r;
  // A missing budget and a budget holding another alternative both end as a null pointer, so they
  // are reported alike.
  const auto* limited = budget ? std::get_if<launch_budget::Limited>(&*budget) : nullptr;
  if (!limited) return writer.string("unspecified");
  if (auto r = writer.begin_object(); !r) return r;
  if (auto r = write_count_member(writer, "limited", limited->limit); !r) return r;
  return writer.end_object();
}

}  // namespace

DocumentResult<> write_overview_document(const WorkspaceSnapshot& manager, const MessageCounts& counts,
                                         std::uint64_t& budget) {
  const ManagerLedgerState& ledger = manager.ledger;
  return write_document(budget, [&](JsonWriter& writer) -> WriteResult {
    if (auto r = writer.begin_object(); !r) return r;
    if (auto r = write_string_member(writer, "manager_id", manager.id); !r) return r;
    // The name is requested in limited form whatever the caller wants, since this function takes
    // no form.
    if (auto r = write_limited_text_member(writer, "name", manager.settings.name, TextForm::limited); !r)
      return r;
    if (auto r = write_agent_member(writer, "agent", manager.settings.agent); !r) return r;
    // Counts the same container that the next member lists, so the number and the list agree.
    if (auto r = write_count_member(writer, "linked_projects", manager.projects.size()); !r) return r;
    if (auto r = write_project_memberships_member(writer, manager.projects); !r) return r;
    if (auto r = write_manager_session_member(writer, ledger.manager_session); !r) return r;
    if (auto r = write_native_launch_budget_member(writer, manager.native_launch_budget); !r) return r;
    if (auto r =
            write_count_member(writer, "local_native_launch_attempts", local_native_launch_attempts(ledger));
        !r)
      return r;
    // The first four totals are sizes of the ledger's containers; the last three are copied from
    // the caller's counts and are not checked against the ledger. Array order is output order, and
    // a new total needs just a new row.
    const std::pair<std::string_view, std::uint64_t> totals[] = {
        {"goals", ledger.goals.size()},
        {"tasks", ledger.tasks.size()},
        {"runs", ledger.runs.size()},
        {"messages", ledger.messages.size()},
        {"pending_inbox", counts.pending_inbox},
        {"unreceived_outbox", counts.unreceived_outbox},
        {"received_outbox_pending_processing", counts.received_outbox_pending_processing},
    };
    for (const auto& [key, count] : totals)
      if (auto r = write_count_member(writer, key, count); !r) return r;
    return writer.end_object();
  });
}

}  // namespace velbrin::manager
