/*
 * Moves a Run through its launch attempt, the delivery of its input and the observation of a
 * Claude turn. Input takes one of two paths: plain delivery states, or staged native input whose
 * phases run Writing, Written, Consumed, Submitting, Submitted. A Claude prompt counts only after
 * Submitted, and its stop only after the prompt. Each rule finishes its checks before it asks for
 * the writable Run, so a refused change leaves the Run as it was.
 */
#include "ledger/change_rules.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"

namespace velbrin::manager {
namespace {

// The checks shared by every change that starts execution or input of a run.
LedgerResult<const Run*> check_start(const ManagerLedgerState& s, const std::string& run_id,
                                     std::string_view cancelled_sentence) {
  auto found = s.runs.find(run_id);
  if (found == s.runs.end()) return invalid("unknown Run");
  const Run& run = found->second;
  if (run.retired_by) return invalid("retired planning intent cannot start execution or input");
  if (auto bound = check_host_bound_directory(s, run); !bound) return fail(std::move(bound.error()));
  if (auto deps = check_dependency_run(s, run_id); !deps) return fail(std::move(deps.error()));
  // The error keeps only a view of this sentence, so callers must pass text that outlives it, such
  // as a literal.
  if (has_cancellation_request(s, run_id)) return invalid(cancelled_sentence);
  return &run;
}

// Tabs become four spaces and carriage returns go, as typed text is prepared for a terminal.
std::string prepare_input_text(std::string_view text) {
  // For example, "a\r\n\tb" becomes "a\n    b": line feeds stay, and the result can be longer than
  // the input.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\t')
      out.append("    ");
    else
      out.push_back(c);
  }
  return out;
}

// Looks at the controller id alone; the generation has its own check and error.
bool is_blank_identity(const ControlStamp& control) { return is_blank(control.controller_id); }

// Moves `input` one step and leaves it unchanged on error. `Begin` must be handled by the caller:
// it would reach the last branch, where `std::get` throws.
LedgerResult<> advance_native_input(NativeInputControl& input, const NativeInputEvent& event) {
  // Needs no control stamp and is accepted in whatever phase the input is, except Uncertain
  // itself. No event below requires Uncertain, so the input cannot advance from there.
  if (const auto* uncertain = std::get_if<native_input::Uncertain>(&event)) {
    if (is_blank(uncertain->reason)) return invalid("native input evidence or identity is empty");
    if (input.phase == InputPhase::Uncertain) return invalid("input is already uncertain");
    input.phase = InputPhase::Uncertain;
    input.reason = uncertain->reason;
    return {};
  }
  const ControlStamp* control = nullptr;
  // Each event names the one phase it may follow and the phase it leads to. A Consumed event
  // during Writing is refused because it requires Written, so steps can be neither skipped nor
  // repeated.
  InputPhase required{}, next{};
  if (const auto* e = std::get_if<native_input::Written>(&event)) {
    control = &e->control, required = InputPhase::Writing, next = InputPhase::Written;
  } else if (const auto* e = std::get_if<native_input::Consumed>(&event)) {
    if (is_blank(e->evidence)) return invalid("native input evidence or identity is empty");
    control = &e->control, required = InputPhase::Written, next = InputPhase::Consumed;
  } else if (const auto* e = std::get_if<native_input::BeginSubmit>(&event)) {
    control = &e->control, required = InputPhase::Consumed, next = InputPhase::Submitting;
  } else {
    control = &std::get<native_input::Submitted>(event).control;
    required = InputPhase::Submitting, next = InputPhase::Submitted;
  }
  if (is_blank_identity(*control)) return invalid("native input evidence or identity is empty");
  if (control->generation == 0) return invalid("invalid input control generation");
  // The stamp must equal the one stored by `Begin`, so an event from another controller cannot
  // advance this input.
  if (!(*control == input.control)) return invalid("input control identity changed; reconcile first");
  if (input.phase != required)
    return invalid("invalid native input transition; reconcile uncertain delivery");
  input.phase = next;
  if (const auto* e = std::get_if<native_input::Consumed>(&event)) input.evidence = e->evidence;
  return {};
}

}  // namespace

LedgerResult<> check_claude_turn(Run& run, const ClaudeTurnEvent& event) {
  const ControlStamp& control =
      std::visit([](const auto& e) -> const ControlStamp& { return e.control; }, event);
  // Only a local Claude Code Run with a native session, a recorded launch attempt and input
  // submitted under the same control stamp can be observed.
  if (!run.input_control || run.session.agent != ManagerAgentKind::ClaudeCode || !run.is_local() ||
      !run.session.native_session_id || !run.native_launch_attempted ||
      run.input_control->phase != InputPhase::Submitted || !(run.input_control->control == control))
    return invalid("Claude observation does not match submitted native input");
  if (const auto* prompt = std::get_if<claude_turn::PromptSubmitted>(&event)) {
    // The Run keeps its input as given, so it is prepared before the comparison: input "a\tb"
    // matches the prompt "a    b", not "a\tb".
    if (run.claude_prompt_observation || prepare_input_text(run.input) != prompt->prompt)
      return invalid("duplicate or mismatched Claude prompt");
    run.claude_prompt_observation = ClaudePromptObservation{prompt->control, prompt->prompt};
    run.claude_stop_observation.reset();
    return {};
  }
  if (!run.claude_prompt_observation) return invalid("Claude Stop hook has no observed prompt");
  if (run.claude_stop_observation) return invalid("Claude Stop hook already observed");
  // The flag's value is stored, but the check above asks only whether one is present, so a stored
  // false also blocks a second stop.
  run.claude_stop_observation = std::get<claude_turn::StopHook>(event).stop_hook_active;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::BeginNativeLaunch& c) {
  const ManagerLedgerState& s = ctx.w.view();
  auto started =
      check_start(s, c.run.run_id, "native launch blocked by the original run cancellation request");
  if (!started) return fail(std::move(started.error()));
  const Run& run = **started;
  if (run.session.launch_id != c.run.launch_id || run.task_revision != c.run.task_revision)
    return invalid("receipt identity does not match execution");
  if (run.native_launch_attempted || run.delivery != DeliveryState::Pending || run.input_control ||
      run.started || run.report || run.stopped_evidence)
    return invalid("native launch already attempted or run is no longer launchable");
  // The location must be there by now, because `check_receipt_location` refuses to register one
  // once the attempt is recorded.
  if (run.protocol && !run.receipt_location)
    return invalid("protocol-aware Worker launch requires its original receipt registration");
  const Task& task = s.tasks.find(run.task_id)->second;
  if (task.current_revision() != run.task_revision || task.latest_run != c.run.run_id)
    return invalid("stale native launch task revision");
  // The list for a launch id includes this Run, so a size of 1 means it is alone and 2 means
  // another Run shares the id.
  if (s.index.runs_by_launch.find(run.session.launch_id)->second.size() > 1)
    return invalid("native launch identity has already been used");
  // Records the attempt, not its success. From here on a second launch of this Run, a new receipt
  // location and a new directory binding are all refused.
  ctx.w.run(c.run.run_id).native_launch_attempted = true;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::RecordDelivery& c) {
  const ManagerLedgerState& s = ctx.w.view();
  // Only the step to Sending starts something. Sent reports on a delivery already under way, so a
  // cancellation request does not hold it back here.
  if (c.delivery == DeliveryState::Sending) {
    auto started = check_start(s, c.run_id, "sending blocked by the original run cancellation request");
    if (!started) return fail(std::move(started.error()));
  }
  auto found = s.runs.find(c.run_id);
  if (found == s.runs.end()) return invalid("unknown run");
  const Run& run = found->second;
  if (run.input_control || run.command)
    return invalid("native input requires transport-specific staged delivery events");
  // Two steps exist, Pending to Sending and Sending to Sent. Repeating a state or going straight
  // from Pending to Sent ends in the error below.
  if (run.delivery == DeliveryState::Pending && c.delivery == DeliveryState::Sending) {
    if (run.stopped_evidence) return invalid("execution already stopped");
    if (s.tasks.find(run.task_id)->second.current_revision() != run.task_revision)
      return invalid("stale dispatch revision");
  } else if (!(run.delivery == DeliveryState::Sending && c.delivery == DeliveryState::Sent)) {
    return invalid("invalid delivery transition");
  }
  ctx.w.run(c.run_id).delivery = c.delivery;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::NativeInput& c) {
  const ManagerLedgerState& s = ctx.w.view();
  auto identified = check_run_receipt_identity(s, c.run);
  if (!identified) return fail(std::move(identified.error()));
  const Run& run = **identified;
  if (run.command) return invalid("command transport cannot use TUI input events");
  const bool begin = std::holds_alternative<native_input::Begin>(c.event);
  // These two events start new action and must pass the full set of checks. The others report what
  // has happened to input already begun, so these checks do not keep them out after a cancellation
  // request or a newer task revision.
  if (begin || std::holds_alternative<native_input::BeginSubmit>(c.event)) {
    if (run.retired_by) return invalid("retired planning intent cannot start execution or input");
    if (run.origin == RunOrigin::OwnedFreshLocalClaude && !run.native_launch_attempted)
      return invalid("owned fresh input requires its recorded owned launch");
    // The directory can be confirmed only after the launch attempt, so for a Run with a protocol
    // this also requires that attempt.
    if (run.protocol && (!run.receipt_location || !run.receipt_directory))
      return invalid("protocol-aware Worker input requires committed receipt directory creation");
    if (auto bound = check_host_bound_directory(s, run); !bound) return bound;
    if (auto deps = check_dependency_run(s, c.run.run_id); !deps) return deps;
    if (has_cancellation_request(s, c.run.run_id))
      return invalid("new native input blocked by the original run cancellation request");
    auto task = s.tasks.find(run.task_id);
    if (task == s.tasks.end()) return invalid("unknown task");
    // A Run made for revision 2 gets no more input once the task is at revision 3 or has a later
    // Run.
    if (task->second.current_revision() != run.task_revision || task->second.latest_run != c.run.run_id)
      return invalid("stale native input task revision");
    if (run.started || run.report || run.stopped_evidence)
      return invalid("run no longer permits automatic input");
  }
  if (const auto* b = std::get_if<native_input::Begin>(&c.event)) {
    // Runs may share a launch id, and with it the native session. Each other Run on the list must
    // have stopped evidence before this one may write.
    for (const std::string& other : s.index.runs_by_launch.find(run.session.launch_id)->second) {
      if (other != c.run.run_id && !s.runs.find(other)->second.stopped_evidence)
        return invalid("another run still owns this native session");
    }
    // Input begins once per Run: the writes below set both values tested here, and no rule in this
    // group sets them back.
    if (run.input_control || run.delivery != DeliveryState::Pending)
      return invalid("native input already attempted; reconcile before retry");
    if (is_blank(b->control.controller_id)) return invalid("native input evidence or identity is empty");
    if (b->control.generation == 0) return invalid("invalid input control generation");
    if (is_blank(b->readiness_evidence)) return invalid("native input evidence or identity is empty");
    Run& writable = ctx.w.run(c.run.run_id);
    writable.input_control = NativeInputControl{b->control, b->readiness_evidence, std::nullopt, std::nullopt,
                                                InputPhase::Writing};
    writable.delivery = DeliveryState::Sending;
    return {};
  }
  if (!run.input_control) return invalid("native input not begun");
  // Advanced as a copy, so a refused event leaves the recorded control untouched.
  NativeInputControl control = *run.input_control;
  if (auto advanced = advance_native_input(control, c.event); !advanced) return advanced;
  Run& writable = ctx.w.run(c.run.run_id);
  writable.input_control = std::move(control);
  // Delivery counts as Sent once the text is written, before it is consumed or submitted. If the
  // input turns Uncertain during Writing, delivery stays at Sending.
  if (std::holds_alternative<native_input::Written>(c.event)) writable.delivery = DeliveryState::Sent;
  return {};
}

LedgerResult<> apply_rule(ChangeContext& ctx, const change::ObserveClaudeTurn& c) {
  auto identified = check_run_receipt_identity(ctx.w.view(), c.run);
  if (!identified) return fail(std::move(identified.error()));
  Run updated = **identified;
  if (auto ok = check_claude_turn(updated, c.event); !ok) return ok;
  ctx.w.run(c.run.run_id) = std::move(updated);
  return {};
}

}  // namespace velbrin::manager
