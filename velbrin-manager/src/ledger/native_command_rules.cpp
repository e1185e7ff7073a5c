/*
 * Applies ledger changes that report the progress of a natively launched command and of the
 * Manager session. A command event is matched against its stored Run, then a visitor checks and
 * applies it on a copy of that Run, which is written back only on success. Events that begin input
 * must first pass a check that the Run is still the current one for its task. The Manager session
 * is recorded once, then receives its child PID, and only after that can its binding and its exit
 * be observed.
 */
#include "ledger/change_rules.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"

namespace velbrin::manager {
namespace {

// The other events report something that has already happened, so they skip the start check: an
// Exited event for a Run cancelled meanwhile can still be recorded.
bool starts_input(const NativeCommandEvent& event) {
  return std::holds_alternative<native_command::BeginLaunchPrompt>(event) ||
         std::holds_alternative<native_command::BeginWrite>(event);
}

// Repeats at input time the conditions that may have changed since the Run was prepared:
// retirement, directory binding, dependency acceptance, cancellation and task revision.
LedgerResult<> check_command_start(const ManagerLedgerState& s, const change::NativeCommand& c) {
  auto found = s.runs.find(c.run.run_id);
  if (found == s.runs.end()) return invalid("unknown Run");
  const Run& run = found->second;
  if (run.retired_by) return invalid("retired planning intent cannot start execution or input");
  if (auto bound = check_host_bound_directory(s, run); !bound) return bound;
  if (auto deps = check_dependency_run(s, c.run.run_id); !deps) return deps;
  if (has_cancellation_request(s, c.run.run_id)) return invalid("command input cancelled");
  auto task = s.tasks.find(run.task_id);
  if (task == s.tasks.end()) return invalid("command Task missing");
  // The dependency check compared the Run's stored revision with the task; this compares the
  // revision named by the event, and also refuses a Run that a later Run of the same task has
  // replaced.
  if (task->second.current_revision() != c.run.task_revision || task->second.latest_run != c.run.run_id)
    return invalid("stale command task revision");
  return {};
}

// Under versions 3 and 4 the prompt belongs to the launch, so writing begins before a child
// exists. A Run with no protocol counts as false here.
bool prompt_protocol(const Run& run) {
  return run.protocol && (run.protocol->version == 3 || run.protocol->version == 4);
}

// One overload per event; each checks first and then edits. `state` must be the command inside
// `run`, so that phase and delivery change on the same copy. Input follows one of two orders:
// BeginLaunchPrompt, ChildSpawned, Written for prompt protocols, or ChildSpawned, BeginWrite,
// Written for the rest.
struct CommandStep {
  Run& run;
  NativeCommandState& state;

  LedgerResult<> operator()(const native_command::BeginLaunchPrompt&) const {
    if (!prompt_protocol(run) || state.pid || state.phase != CommandPhase::prepared || state.exited)
      return invalid("interactive startup prompt already attempted");
    state.phase = CommandPhase::writing;
    run.delivery = DeliveryState::Sending;
    return {};
  }
  LedgerResult<> operator()(const native_command::ChildSpawned& e) const {
    // With a prompt protocol BeginLaunchPrompt must already have moved the phase to writing, so a
    // child reported while still prepared is refused. With version 2 the child has to appear
    // before any write.
    const CommandPhase expected = prompt_protocol(run) ? CommandPhase::writing : CommandPhase::prepared;
    if (e.pid == 0 || state.pid || state.phase != expected || state.exited)
      return invalid("command child already recorded");
    state.pid = e.pid;
    return {};
  }
  LedgerResult<> operator()(const native_command::BeginWrite&) const {
    // A prompt protocol Run can't get here with success: its PID is recorded only in the writing
    // phase, and no step returns the phase to prepared. That keeps the input from being sent
    // twice.
    if (!state.pid || state.phase != CommandPhase::prepared || state.exited || run.report)
      return invalid("command input already attempted");
    state.phase = CommandPhase::writing;
    run.delivery = DeliveryState::Sending;
    return {};
  }
  LedgerResult<> operator()(const native_command::Written&) const {
    if (state.phase != CommandPhase::writing || state.exited)
      return invalid("invalid command write completion");
    state.phase = CommandPhase::written;
    run.delivery = DeliveryState::Sent;
    return {};
  }
  LedgerResult<> operator()(const native_command::Uncertain& e) const {
    if (is_blank(e.reason)) return invalid("empty required field");
    // A finished write may still become uncertain, but not the reverse, since Written needs the
    // writing phase. Exit isn't tested, so a write cut off by the child's exit can be marked
    // uncertain afterwards. Delivery keeps its last value, Sending or Sent.
    if (state.phase != CommandPhase::writing && state.phase != CommandPhase::written)
      return invalid("command has no uncertain write");
    state.phase = CommandPhase::uncertain;
    state.failure = e.reason;
    return {};
  }
  LedgerResult<> operator()(const native_command::SessionBound& e) const {
    if (is_blank(e.session_id)) return invalid("empty required field");
    // The length limit counts bytes. A session is bound once, and only after a child has been
    // recorded.
    if (e.session_id.size() > 256 || state.native_session_id || !state.pid)
      return invalid("invalid command session binding");
    // When the Run was prepared with a native session ID, the reported one must equal it exactly;
    // without one, the first reported ID is taken.
    if (run.session.native_session_id && *run.session.native_session_id != e.session_id)
      return invalid("command session differs from original identity");
    state.native_session_id = e.session_id;
    return {};
  }
  LedgerResult<> operator()(const native_command::Started&) const {
    if (!state.native_session_id || state.phase == CommandPhase::prepared || run.started)
      return invalid("invalid command start observation");
    return {};
  }
  // An error result is still an accepted event. It leaves a failure text that replaces an earlier
  // one, and a later Failed event is then refused.
  LedgerResult<> operator()(const native_command::Result& e) const {
    if (is_blank(e.report)) return invalid("empty required field");
    if (e.report.size() > 65'536 || !state.native_session_id || state.phase == CommandPhase::prepared ||
        run.report)
      return invalid("invalid command result");
    if (e.is_error) state.failure = "native Agent reported an error or permission denial";
    return {};
  }
  LedgerResult<> operator()(const native_command::Failed& e) const {
    if (is_blank(e.reason)) return invalid("empty required field");
    // Needs neither a PID nor a particular phase, so a launch that never produced a child can be
    // recorded as failed. The first failure stands: a second Failed is refused.
    if (e.reason.size() > 4'096 || state.failure) return invalid("invalid command failure");
    state.failure = e.reason;
    return {};
  }
  LedgerResult<> operator()(const native_command::Exited& e) const {
    if (!state.pid || state.exited) return invalid("command exit already observed");
    // The phase is left alone. A Run that exits while writing stays in writing, where Written is
    // now refused and Uncertain is still possible.
    state.exited = true;
    state.exit_code = e.code;
    return {};
  }
};

}  // namespace

LedgerResult<> apply_rule(ChangeContext& ctx, const change::NativeCommand& c) {
  const ManagerLedgerState& s = ctx.w.view();
  if (starts_input(c.event)) {
    if (auto start = check_command_start(s, c); !start) return start;
  }
  auto found = s.runs.find(c.run.run_id);
  if (found == s.runs.end()) return invalid("unknown run");
  const Run& run = found->second;
  // Both the task revision and the launch ID have to match the stored Run, so an event left over
  // from another launch can't alter this one.
  if (run.task_revision != c.run.task_revision || run.session.launch_id != c.run.launch_id)
    return invalid("receipt identity does not match execution");
  if (run.origin != RunOrigin::OwnedFreshLocalCommand)
    return invalid("command requires its host-created origin");
  // A failure may come before the launch was attempted or the receipt directory was recorded, so
  // Failed is exempt. Every other event needs all three facts.
  if (!std::holds_alternative<native_command::Failed>(c.event) &&
      (!run.native_launch_attempted || !run.receipt_location || !run.receipt_directory))
    return invalid("command requires its owned launch and committed receipt directory");
  if (!run.command) return invalid("command state missing");
  // Every step checks before it changes anything, so the copy below is only written on success.
  Run updated = run;
  // The visitor holds references into `updated`, not into the ledger view, so returning early here
  // leaves the stored Run as it was.
  if (auto step = std::visit(CommandStep{updated, *updated.command}, c.event); !step) return step;
  ctx.w.run(c.run.run_id) = std::move(updated);
  return {};
}

// Tests only whether a session is present, so an observed exit does not make room for another
// launch.
LedgerResult<> apply_rule(ChangeContext& ctx, const change::BeginManagerSession& c) {
  const ManagerLedgerState& s = ctx.w.view();
  const ManagerSessionRef& ref = c.launch.session;
  if (s.manager_session) return invalid("Manager session already has a launch attempt");
  for (std::string_view text : {std::string_view(ref.session_id.value), std::string_view(ref.launch_id)}) {
    if (is_blank(text) || text.size() > 256 || contains_nul(text))
      return invalid("invalid Manager session identity");
  }
  if (ref.control_generation != 0) return invalid("Manager session requires its initial generation");
  const std::string& workspace = c.launch.workspace.native();
  // The accepted path style follows the recorded directory object: a Unix object and any other
  // kind are judged by different rules for what counts as absolute.
  if (c.launch.agent != ManagerAgentKind::ClaudeCode ||
      !is_session_workspace_absolute(workspace,
                                     std::holds_alternative<UnixDirectoryObject>(c.launch.directory.object)))
    return invalid("Manager session requires original local Claude workspace");
  if (contains_nul(workspace)) return invalid("invalid Manager session workspace");
  if (!is_fresh_session_uuid(ref.native_session_id))
    return invalid("Manager session requires a fresh explicit UUID");
  if (auto path = check_recorded_directory_path(c.launch.directory); !path) return path;
  bool reused = s.index.runs_by_launch.contains(ref.launch_id);
  // Native session IDs are compared without regard to ASCII case, which a keyed lookup can't do,
  // so the index is scanned. A UUID written in capitals thus still collides with its lower-case
  // form.
  for (const auto& [native, ids] : s.index.runs_by_native_session)
    reused = reused || ascii_iequal(native, ref.native_session_id);
  if (reused) return invalid("Manager session identity already belongs to a Worker Run");
  ctx.w.manager_session() = ManagerSession{c.launch, ctx.decision.source_event, std::nullopt, false, false};
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::RecordManagerSessionChild& c) {
  const auto& session = ctx.w.view().manager_session;
  if (!session) return invalid("Manager session has no launch attempt");
  // Compared here directly, because check_manager_session_observation demands a PID that is
  // already recorded, and this is the rule that records it.
  if (!(session->launch.session == c.session))
    return invalid("Manager session does not match original identity and generation");
  if (c.pid == 0 || session->child_pid) return invalid("Manager child receipt must record one owned PID");
  ctx.w.manager_session()->child_pid = c.pid;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::ObserveManagerSessionBinding& c) {
  if (auto ok = check_manager_session_observation(ctx.w.view(), c.session, c.pid); !ok) return ok;
  // The dereference relies on the check above, which fails when there is no session.
  const ManagerSession& session = *ctx.w.view().manager_session;
  if (session.binding_observed || session.child_exit_observed)
    return invalid("Manager binding observation is duplicate or after exit");
  ctx.w.manager_session()->binding_observed = true;
  return {};
}

// Does not require an earlier binding: a child may end before one was observed. Once the exit is
// recorded, a binding is refused.
LedgerResult<> apply_rule(ChangeContext& ctx, const change::ObserveManagerSessionExit& c) {
  if (auto ok = check_manager_session_observation(ctx.w.view(), c.session, c.pid); !ok) return ok;
  if (ctx.w.view().manager_session->child_exit_observed)
    return invalid("Manager child exit already observed");
  ctx.w.manager_session()->child_exit_observed = true;
  return {};
}

}  // namespace velbrin::manager
