/*
 * Commits a fresh local run for a given agent and Worker input form. Both public functions lead to
 * one shared routine that looks for a stored outcome, has the services check the intent, names the
 * run, prepares the change and commits it as a single decision. The services are passed in, so the
 * identity check, the launch and the packet can be supplied separately from this sequence.
 */
#include "manager_storage/fresh_intent.h"

#include "base/utf8.h"
#include "manager_storage/record_transactions.h"
#include "os/unique_id.h"

namespace velbrin::manager {
namespace {

// The run is the agent's: its session snapshot names that agent, and only Claude Code sessions
// carry an identifier chosen in advance.
StorageResult<PreparedIntent> commit_fresh_local_intent(OpenManager& open,
                                                        const projects::ProjectCatalog& catalog,
                                                        const FreshLocalIntent& intent,
                                                        const std::filesystem::path& state_directory,
                                                        const FreshIntentServices& services,
                                                        ManagerAgentKind agent, std::uint32_t version) {
  const auto& outcomes = open.snapshot.ledger.outcomes;
  // The ledger keys outcomes by source event. A hit returns before any check, so a repeat is
  // answered even if its expected revisions are stale by now. The run reference stays empty, and
  // `stored` tells the caller not to use it.
  if (const auto stored = outcomes.find(intent.source_event); stored != outcomes.end())
    return PreparedIntent{RunRef{}, stored->second, true};
  // Runs before any identifier is made or change prepared, and yields the project folder used as
  // the run's location.
  auto project = services.check_fresh_intent_identity(open, catalog, intent);
  if (!project) return fail(std::move(project.error()));
  auto state = resolve_receipt_directory(state_directory);
  if (!state) return storage_io(std::move(state.error()));
  std::string run_id = os::unique_id("manager-run");
  FreshIntentServices::Launch launch = services.new_native_launch();
  if (agent != ManagerAgentKind::ClaudeCode) launch.native_session_id.reset();
  std::string location_id = os::unique_id("local-location");
  // The location snapshot stores the path as text, so a path that is not UTF-8 is refused here.
  if (!is_valid_utf8(project->native())) return storage_format("local project path is not UTF-8");

  RunRequest request{std::move(run_id),
                     intent.task_id,
                     intent.task_revision,
                     LocationSnapshot{std::move(location_id), 1, LocalHost{}, project->native()},
                     SessionSnapshot{agent, std::move(launch.launch_id), std::move(launch.native_session_id)},
                     intent.input};
  // The prepared change carries its own version of the request, including the final input. This
  // `request` still holds the intent's text, and is needed below just for the identifiers.
  auto change = services.prepare_worker_packet(open, *state, request, version);
  if (!change) return fail(std::move(change.error()));
  const RunRef run{request.id, request.task_revision, request.session.launch_id};
  // Read before the commit, because committing changes the ledger inside `open`.
  const std::uint64_t before = open.snapshot.ledger.revision();
  auto outcome = commit_fresh_intent(open, intent.expected_configuration_revision,
                                     DecisionRequest{intent.source_event,
                                                     intent.operation_id,
                                                     intent.expected_ledger_revision,
                                                     std::string(kFreshLocalRationale),
                                                     {std::move(*change)}});
  if (!outcome) return fail(std::move(outcome.error()));
  // A new decision moves the ledger up by exactly one: from 7, both the outcome and the ledger
  // must show 8. Any other number means the commit did not add this decision alone, so no run is
  // reported.
  if (outcome->revision != before + 1 || open.snapshot.ledger.revision() != before + 1)
    return storage_format("fresh local intent was not newly committed");
  return PreparedIntent{run, std::move(*outcome), false};
}

}  // namespace

// Fixes the agent to Claude Code, so the session keeps the identifier its launch was given.
StorageResult<PreparedIntent> commit_local_claude_intent(OpenManager& open,
                                                         const projects::ProjectCatalog& catalog,
                                                         const FreshLocalIntent& intent,
                                                         const std::filesystem::path& state_directory,
                                                         const FreshIntentServices& services,
                                                         std::uint32_t version) {
  return commit_fresh_local_intent(open, catalog, intent, state_directory, services,
                                   ManagerAgentKind::ClaudeCode, version);
}

StorageResult<PreparedIntent> commit_interactive_fresh_intent(OpenManager& open,
                                                              const projects::ProjectCatalog& catalog,
                                                              const FreshLocalIntent& intent,
                                                              const std::filesystem::path& state_directory,
                                                              const FreshIntentServices& services, int flag,
                                                              ManagerAgentKind agent) {
  // Both forms are above 1, which the host's packet preparation turns into a command run, not a
  // receipt-aware local run.
  return commit_fresh_local_intent(open, catalog, intent, state_directory, services, agent,
                                   flag == 1 ? 4 : 3);
}

}  // namespace velbrin::manager
