/*
 * Starts one interactive agent session for a run that was prepared earlier, and records in the
 * run's Manager how far the start got. The command is built first; admission then checks the run,
 * catalog and folder under the registry lock and commits the launch. After that the task and
 * command files are written, the checks are repeated, and only then is the process spawned and its
 * observer started. The shared launch context carries the run, its receipt folder and the folder
 * claim from admission to the finished session. Errors travel as plain text, and the outermost
 * call decides whether they are recorded.
 */
#include "native_session/interactive_launch.h"

#include <algorithm>

#include "agent_launch/native_agent.h"
#include "base/utf8.h"
#include "ledger/ledger_error.h"
#include "manager_json/json_codec.h"
#include "manager_storage/directory_registry.h"
#include "manager_storage/local_directory.h"
#include "manager_storage/manager_loading.h"
#include "manager_storage/native_command.h"
#include "manager_storage/open_manager.h"
#include "manager_storage/receipt_registration.h"
#include "manager_storage/storage_paths.h"
#include "manager_storage/worker_input.h"
#include "native_session/interactive_observer.h"
#include "os/file_write.h"
#include "os/unique_id.h"

namespace velbrin::manager {

namespace {

using manager_json::json_string_literal;

constexpr std::string_view kLaunchRationale =
    "host starts one owned native session; no later TUI input or stop claim";
// The run's saved input forms of an interactive start: Claude Code's and Codex's.
constexpr std::uint32_t kClaudeInteractiveForm = 3;
constexpr std::uint32_t kCodexInteractiveForm = 4;
constexpr auto kNoGrace = std::chrono::milliseconds(0);

using Failure = std::string;

unexpected<Failure> failure(std::string_view text) { return fail(std::string(text)); }

// Everything but Codex maps to Claude Code. That holds because interactive_run_agent has already
// turned OpenCode runs away before run_launch asks.
project_view::AgentKind program_kind(ManagerAgentKind agent) {
  return agent == ManagerAgentKind::Codex ? project_view::AgentKind::Codex
                                          : project_view::AgentKind::ClaudeCode;
}

std::string locate_error_text(const agent_launch::LocateError& error) {
  if (const auto* text = std::get_if<std::string>(&error)) return *text;
  return std::get<IoError>(error).message;
}

// The pointer leads into the snapshot's ledger, so it is good only while that snapshot lives; null
// means the run is not there.
const Run* find_run(const WorkspaceSnapshot& record, std::string_view run_id) {
  const auto found = record.ledger.runs.find(run_id);
  return found == record.ledger.runs.end() ? nullptr : &found->second;
}

// Failures of a run never attempted before are recorded for it.
bool records_failures(const InteractiveLaunch& launch) {
  const auto record = open_manager(launch.registry_root, launch.request.manager_id);
  if (!record) return false;
  const Run* run = find_run(*record, launch.request.run.run_id);
  return run && !run->native_launch_attempted;
}

// The run is the original one prepared here for this agent's interactive start.
bool original_interactive_run(const Run& run, const RunRef& ref, ManagerAgentKind agent) {
  // The saved form has to fit the agent: a Codex run saved with form 3, or a Claude Code run with
  // form 4, is refused. Task revision and launch id must equal the caller's, so a request made for
  // another preparation of the run does not pass.
  const std::uint32_t form =
      agent == ManagerAgentKind::Codex ? kCodexInteractiveForm : kClaudeInteractiveForm;
  return run.origin == RunOrigin::OwnedFreshLocalCommand && run.command &&
         run.task_revision == ref.task_revision && run.session.launch_id == ref.launch_id && run.protocol &&
         run.protocol->version == form;
}

// The Manager's own catalog, still holding the bytes the caller read.
bool managers_catalog(const WorkspaceSnapshot& record, const CatalogSnapshot& catalog) {
  // The path is compared only when the Manager's creation receipt names a catalog; otherwise the
  // fingerprint check below decides alone.
  if (record.creation_receipt && record.creation_receipt->catalog &&
      !same_path(record.creation_receipt->catalog->path, catalog.path))
    return false;
  return catalog_path_matches(CreationCatalogSource{catalog.path, catalog.fingerprint}).has_value();
}

expected<std::filesystem::path, Failure> catalog_project_folder(const WorkspaceSnapshot& record,
                                                                const Run& run,
                                                                const CatalogSnapshot& catalog) {
  // The run leads to its task and the task to its project. A task missing from the ledger leaves
  // the project id empty, and the link check gets that empty id instead of an iterator past the
  // end being read.
  const auto task = record.ledger.tasks.find(run.task_id);
  const std::string project_id = task == record.ledger.tasks.end() ? std::string() : task->second.project_id;
  if (auto linked = check_project_link(record, project_id, CatalogSnapshotView(catalog.catalog)); !linked)
    return failure(manager_error_text(linked.error()));
  const auto& projects = catalog.catalog.projects;
  const auto project = std::ranges::find(projects, project_id, &projects::CatalogProject::id);
  if (project == projects.end()) return failure(launch_text::kCatalogChanged);
  return std::filesystem::path(project->path);
}

expected<void, Failure> write_host_file(const ReceiptInbox& inbox, std::string_view name,
                                        std::string_view bytes) {
  auto file = create_receipt_file(inbox, name);
  if (!file) return failure(storage_error_text(file.error()));
  if (auto written = os::write_all_file(file->get(), bytes); !written)
    return failure(written.error().message);
  return {};
}

// The admitted start: its context, with the Manager's lock released again.
struct AdmittedStart {
  std::shared_ptr<InteractiveLaunchContext> context;
  std::string working_folder;
};

// Under the directory registry's lock: the run must still be the original one, in its project's
// folder; the native launch is committed and the receipt folder registered.
expected<AdmittedStart, Failure> admit_start(const InteractiveLaunch& launch, ManagerAgentKind agent) {
  const InteractiveLaunchRequest& request = launch.request;
  auto registry = open_directory_registry(launch.registry_root, request.manager_id);
  if (!registry) return failure(interactive_launch_error_text(registry.error()));
  const WorkspaceSnapshot& record = registry->open.snapshot;
  // Equality, not "at least": any configuration change since the caller read the Manager refuses
  // the start.
  if (record.revision != request.expected_configuration_revision)
    return failure(launch_text::kConfigurationChanged);
  const Run* found = find_run(record, request.run.run_id);
  if (!found) return failure(launch_text::kRunMissing);
  // A copy, because the record is a reference into the registry, which is given away to
  // register_directory_start below while the run is still needed for the context. The record path
  // is copied out for the same reason.
  const Run run = *found;
  if (!original_interactive_run(run, request.run, agent)) return failure(launch_text::kNotOriginal);
  if (!managers_catalog(record, launch.catalog)) return failure(launch_text::kCatalogChanged);
  auto folder = catalog_project_folder(record, run, launch.catalog);
  if (!folder) return fail(std::move(folder.error()));
  // Claims the folder the catalog names today and compares its canonical path with the one saved
  // in the run, so a project that has moved is refused. Both sides lose the verbatim prefix first,
  // so a path written with it and one written without do not differ by that alone.
  auto claim = claim_local_directory_identity(*folder);
  if (!claim) return failure(claim.error().message);
  const std::filesystem::path working_folder = strip_verbatim_prefix(run.location.directory);
  if (!same_path(strip_verbatim_prefix(claim->identity.canonical_at_claim), working_folder))
    return failure(launch_text::kLocationChanged);
  const std::filesystem::path record_path = registry->open.record_path;
  const std::filesystem::path receipt_root = run.protocol->receipt_root;
  if (auto saved = verify_saved_worker_input(request.manager_id, record_path, request.run, run, receipt_root);
      !saved)
    return failure(storage_error_text(saved.error()));

  // One fresh id fills both leading fields of the decision. The ledger revision comes from the
  // record read under this lock, and the decision must be complete before the registry is moved
  // from.
  const std::string operation = os::unique_id("command-launch");
  DecisionRequest decision{operation,
                           operation,
                           record.ledger.revision(),
                           std::string(kLaunchRationale),
                           {change::BeginNativeLaunch{request.run}}};
  auto started = register_directory_start(
      std::move(*registry),
      ReceiptLaunch{request.manager_id, request.run, request.expected_configuration_revision}, *claim,
      receipt_root, std::move(decision));
  if (!started) return failure(interactive_launch_error_text(started.error()));
  auto inbox = register_run_receipt(started->location, started->open);
  if (!inbox) return failure(storage_error_text(inbox.error()));

  // Built last because it moves the inbox and the claim out of their locals; the registration
  // above still needed the claim.
  auto context = std::make_shared<InteractiveLaunchContext>(InteractiveLaunchContext{
      run, NativeRunContext{request.manager_id, request.run, record_path, run.task_id, launch.registry_root},
      std::move(*inbox), std::make_shared<const LocalDirectoryClaim>(std::move(*claim))});
  return AdmittedStart{std::move(context), utf8_lossy(working_folder.native())};
}

// The receipt folder is still the run's, opened under the Manager's lock.
expected<void, Failure> recheck_inbox(const InteractiveLaunch& launch, const ReceiptInbox& inbox) {
  // The lock lives in this local and goes when the function returns, so it is not held while the
  // agent is spawned.
  auto open = open_locked_manager(launch.registry_root, launch.request.manager_id);
  if (!open) return failure(storage_error_text(open.error()));
  if (auto opened = open_receipt_inbox(inbox, *open); !opened)
    return failure(storage_error_text(opened.error()));
  return {};
}

expected<void, Failure> record_event(const NativeRunContext& target, NativeCommandEvent event) {
  if (auto recorded = wait_native_command_observation(target, std::move(event)); !recorded)
    return failure(storage_error_text(recorded.error()));
  return {};
}

expected<LaunchedTask, Failure> run_launch(const InteractiveLaunch& launch) {
  const InteractiveLaunchRequest& request = launch.request;
  // Refuses a missing run or an OpenCode one before anything is located, committed or written.
  auto agent = interactive_run_agent(launch.registry_root, request);
  if (!agent) return fail(std::move(agent.error()));
  const agent_launch::HostEnvironment& host =
      launch.host ? *launch.host : agent_launch::HostEnvironment::current();
  auto executable = agent_launch::locate_agent_executable(program_kind(*agent), host);
  if (!executable) return failure(locate_error_text(executable.error()));
  auto command = agent_launch::build_agent_command(program_kind(*agent), std::nullopt, {}, launch.display,
                                                   std::nullopt, host);
  if (!command) return fail(std::move(command.error()));
  // The command is built without knowing where the program lies; the located path replaces its
  // program here, and the same path goes into the command document and the result.
  command->program = std::move(*executable);

  auto record = open_manager(launch.registry_root, request.manager_id);
  if (!record) return failure(storage_error_text(record.error()));
  if (!find_run(*record, request.run.run_id)) return failure(launch_text::kTaskMissing);
  auto expected_agent = interactive_run_agent(launch.registry_root, request);
  if (!expected_agent) return fail(std::move(expected_agent.error()));

  // Everything that can be refused without touching the run comes before this call. Past it the
  // launch is committed, so a later error leaves a run whose start has already begun in the
  // ledger.
  auto admitted = admit_start(launch, *expected_agent);
  if (!admitted) return fail(std::move(admitted.error()));
  const std::shared_ptr<InteractiveLaunchContext>& context = admitted->context;
  const ReceiptInbox& inbox = context->inbox;
  const NativeRunContext& target = context->target;

  // The task text goes into a file and the prompt only names that file, so the command line does
  // not grow with the task.
  if (auto task = write_host_file(inbox, kTaskFile, context->run.input); !task)
    return fail(std::move(task.error()));
  const std::string task_path = strip_verbatim_prefix((inbox.directory / kTaskFile).native()).native();
  // The path is about to be put into a JSON literal inside the prompt, which needs valid UTF-8; a
  // path that is not is refused rather than altered.
  if (!is_valid_utf8(task_path)) return failure(launch_text::kTaskPathNotUtf8);
  const std::string prompt = interactive_task_prompt(json_string_literal(task_path), request.run.run_id);
  command->cwd = admitted->working_folder;
  // Has to precede the spawn, since rollouts that existed earlier can be told from the run's own
  // only by looking before the agent starts. The working folder is set first because a relative
  // Codex home is taken under the command's folder.
  auto observer = prepare_interactive_observer(*context, *command, prompt);
  if (!observer) return fail(std::move(observer.error()));
  // The "--" ends the options, so the prompt is read as an argument whatever it begins with. It
  // must stay the very string given to the observer, as hook_observations compares the submitted
  // prompt with it exactly.
  command->args.insert(command->args.end(), {"--", prompt});
  if (auto written = write_host_file(
          inbox, kCommandFile,
          native_command_document(context->run.location.directory, command->program, request.run));
      !written)
    return fail(std::move(written.error()));
  // Opened before the spawn so that a failure here leaves no process behind; the session takes the
  // file over at the end.
  auto transcript = create_receipt_file(inbox, kTranscriptFile);
  if (!transcript) return failure(storage_error_text(transcript.error()));
  // Time has passed since admission and its lock is gone, so the folder, the catalog and the
  // receipt folder are checked once more, as close to the spawn as possible.
  if (auto verified = verify_local_directory_identity(*context->project); !verified)
    return failure(verified.error().message);
  if (!catalog_path_matches(CreationCatalogSource{launch.catalog.path, launch.catalog.fingerprint}))
    return failure(launch_text::kCatalogChangedBeforeStart);
  if (auto rechecked = recheck_inbox(launch, inbox); !rechecked) return fail(std::move(rechecked.error()));
  // Recorded before the spawn: if the host dies in between, the run already shows that a launch
  // was begun. If it cannot be recorded, no process is started.
  if (auto begun = record_event(target, native_command::BeginLaunchPrompt{}); !begun)
    return fail(std::move(begun.error()));

  auto child = launch.spawn(*command, launch.size);
  // The result of recording this failure is dropped on purpose, so the caller gets the spawn error
  // and not a storage error.
  if (!child) {
    (void)wait_native_command_observation(target,
                                          native_command::Failed{cut_observation_text(child.error())});
    return fail(std::move(child.error()));
  }
  // A child without a process id counts as a failed recording. Written follows only when
  // ChildSpawned was stored, which keeps the events in order.
  const std::optional<std::uint32_t> pid = child->process_id();
  expected<void, Failure> recorded = pid ? record_event(target, native_command::ChildSpawned{*pid})
                                         : failure(launch_text::kChildPidUnavailable);
  if (recorded) recorded = record_event(target, native_command::Written{});
  // The child is already running but no session owns it yet, so it is ended at once before the
  // error is returned.
  if (!recorded) {
    child->terminate(kNoGrace);
    return fail(std::move(recorded.error()));
  }
  auto handle = start_interactive_observer(std::move(*observer), context, prompt);
  if (!handle) {
    child->terminate(kNoGrace);
    record_observation_text(target, launch_text::kObserverNotStarted);
    return fail(std::move(handle.error()));
  }
  return LaunchedTask{
      admitted->working_folder,
      std::make_unique<InteractiveSession>(std::make_shared<os::ChildProcessHandle>(std::move(*child)),
                                           std::move(*handle), context, std::move(*transcript)),
      command->program};
}

}  // namespace

// The path arrives as a finished JSON literal with its own quotes and is inserted as it is: the
// folder "/r/a b" keeps its space inside the quotes. Passing a bare path would lose that boundary.
std::string interactive_task_prompt(std::string_view task_path_json, std::string_view run_id) {
  return "请读取任务文件 " + std::string(task_path_json) + "，完成其中的 Velbrin 任务（" +
         std::string(run_id) + "），按文件中的要求执行并在当前会话汇报结果。";
}

// Assembled by hand with the keys in alphabetical order at both levels. Strings go through
// json_string_literal, which brings the quotes, while the revision stays a bare number: revision 3
// gives "task_revision":3.
std::string native_command_document(std::string_view directory, std::string_view program, const RunRef& run) {
  return R"({"directory":)" + json_string_literal(directory) + R"(,"program":)" +
         json_string_literal(program) + R"(,"run":{"launch_id":)" + json_string_literal(run.launch_id) +
         R"(,"run_id":)" + json_string_literal(run.run_id) + R"(,"task_revision":)" +
         std::to_string(run.task_revision) + R"(},"transport":"interactive"})";
}

expected<LaunchedTask, std::string> launch_interactive_task(const InteractiveLaunch& launch) {
  // Asked before the launch, because the launch itself marks the run as attempted. A second try on
  // an attempted run therefore returns its error without recording it over the first outcome.
  const bool record = records_failures(launch);
  auto launched = run_launch(launch);
  if (!launched && record)
    record_command_launch_failure(launch.registry_root, launch.request.manager_id, launch.request.run,
                                  launched.error());
  return launched;
}

expected<ManagerAgentKind, std::string> interactive_run_agent(const std::filesystem::path& registry_root,
                                                              const InteractiveLaunchRequest& request) {
  auto record = open_manager(registry_root, request.manager_id);
  if (!record) return failure(storage_error_text(record.error()));
  const Run* run = find_run(*record, request.run.run_id);
  // A missing run and an OpenCode run give the same text, so callers cannot tell them apart by the
  // error.
  if (!run || run->session.agent == ManagerAgentKind::OpenCode)
    return failure(launch_text::kAgentUnavailable);
  return run->session.agent;
}

// Starts nothing and returns the refusal text in every case. Only a run that was found gets the
// refusal recorded as its launch failure; with an unreadable Manager or an unknown run there is
// nothing to record it for.
std::string refuse_native_command_run(const std::filesystem::path& registry_root,
                                      const InteractiveLaunchRequest& request) {
  auto record = open_manager(registry_root, request.manager_id);
  if (!record) return storage_error_text(record.error());
  const Run* run = find_run(*record, request.run.run_id);
  if (!run) return std::string(launch_text::kCommandRunUnavailable);
  const std::string text(run->session.agent == ManagerAgentKind::OpenCode
                             ? agent_launch::kOpenCodeNotIntegrated
                             : launch_text::kNeedsInteractiveTerminal);
  record_command_launch_failure(registry_root, request.manager_id, request.run, text);
  return text;
}

}  // namespace velbrin::manager
