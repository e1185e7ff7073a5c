/*
 * Applies a decision's message changes to the ledger: storing a new message, or moving stored ones
 * through receipt and processing. apply_rule hands the event to EventRule; for a new message,
 * append makes the checks common to all kinds and then AppendCheck those of the one kind. Lookups
 * read ctx.w.view() and changes go through ctx.w, with each message checked before it is written.
 * An outbox message goes from unreceived to received to acknowledged; an inbox message is stored
 * as received and later resolved.
 */
#include <limits>

#include "ledger/change_rules.h"
#include "ledger/ledger_text.h"
#include "ledger/run_checks.h"

namespace velbrin::manager {
namespace {

constexpr std::string_view kNotificationPrefix = "run-receipt-notification:";

// Finds the message a reference names and makes sure the same one is meant: attribution and
// sequence must match as well as the ID. The returned pointer goes into s.messages.
LedgerResult<const ManagerMessage*> check_message_acknowledgment(const ManagerLedgerState& s,
                                                                 const MessageRef& ref) {
  auto found = s.messages.find(ref.id);
  if (found == s.messages.end()) return invalid("unknown message acknowledgment");
  if (!(found->second.draft.attribution == ref.attribution) || found->second.sequence != ref.sequence)
    return invalid("message acknowledgment identity or sequence mismatch");
  return &found->second;
}

const ManagerMessage* find_message(const ManagerLedgerState& s, std::string_view id) {
  auto found = s.messages.find(id);
  return found == s.messages.end() ? nullptr : &found->second;
}

const DecisionRequest* committed_decision(const ManagerLedgerState& s, std::string_view source_event) {
  auto outcome = s.outcomes.find(source_event);
  if (outcome == s.outcomes.end()) return nullptr;
  // Revisions count from 1 and decisions from 0, so the outcome of revision 1 belongs to
  // decisions[0]. A stored outcome must therefore carry a revision from 1 to the number of
  // decisions.
  return &s.decisions[outcome->second.revision - 1];
}

// The rules of each message kind, run after append has found the task and, if one is named, the
// run. It holds only references and serves a single visit.
struct AppendCheck {
  const ManagerLedgerState& s;
  const MessageDraft& draft;

  LedgerResult<> operator()(const message_kind::Question&) const { return {}; }
  LedgerResult<> operator()(const message_kind::Answer& k) const {
    const ManagerMessage* question = find_message(s, k.question);
    if (!question) return invalid("unknown question");
    const MessageDraft& q = question->draft;
    // An answer goes the opposite way from its question and names the same task, revision and run;
    // two messages without a run match too.
    if (!std::holds_alternative<message_kind::Question>(q.kind) || q.direction == draft.direction ||
        q.attribution.task_id != draft.attribution.task_id ||
        q.attribution.task_revision != draft.attribution.task_revision ||
        q.attribution.run != draft.attribution.run)
      return invalid("answer does not match question identity and direction");
    return {};
  }
  LedgerResult<> operator()(const message_kind::FollowUp& k) const {
    if (!k.previous) return {};
    const ManagerMessage* previous = find_message(s, *k.previous);
    if (!previous) return invalid("unknown preceding message");
    // Task revision and direction are not compared, so a follow-up may refer to a message about an
    // earlier revision of the task.
    if (previous->draft.attribution.task_id != draft.attribution.task_id ||
        previous->draft.attribution.run != draft.attribution.run)
      return invalid("follow-up does not match original task/run");
    return {};
  }
  LedgerResult<> operator()(const message_kind::RunReceiptNotification& k) const {
    const auto& run = draft.attribution.run;
    if (!run) return invalid("receipt notification requires an original run");
    const std::string_view body = k.kind == ReceiptKind::Started ? "Original Run started receipt recorded."
                                                                 : "Original Run result receipt recorded.";
    // The ID must be the prefix joined with the source event. Start, end and exact length together
    // prove that without building the string; without the length, extra text in the middle would
    // pass.
    const bool canonical = draft.direction == MessageDirection::Inbox &&
                           draft.attribution.task_revision == run->task_revision &&
                           draft.id.size() == kNotificationPrefix.size() + k.receipt_source.size() &&
                           draft.id.starts_with(kNotificationPrefix) &&
                           draft.id.ends_with(k.receipt_source) && draft.body == body;
    if (!canonical)
      return invalid("receipt notification identity, direction, revision or body is not canonical");
    const DecisionRequest* source = committed_decision(s, k.receipt_source);
    if (!source) return invalid("receipt notification source is not committed");
    bool exact = false;
    if (source->changes.size() == 1) {
      const Change& only = source->changes.front();
      if (k.kind == ReceiptKind::Started) {
        const auto* started = std::get_if<change::Started>(&only);
        exact = started && started->run == *run;
      } else {
        const auto* report = std::get_if<change::Report>(&only);
        exact = report && report->run == *run;
      }
    }
    if (!exact) return invalid("receipt notification source does not match the exact original receipt");
    // Two different decisions could each give a canonical ID for the same run and kind, so the ID
    // alone does not prevent a second notification and the stored messages are searched.
    for (const auto& [id, message] : s.messages) {
      const auto* other = std::get_if<message_kind::RunReceiptNotification>(&message.draft.kind);
      if (other && other->kind == k.kind && message.draft.attribution.run == run)
        return invalid("original run receipt already has a notification");
    }
    return {};
  }
  LedgerResult<> operator()(const message_kind::CancelRequest&) const {
    const auto& ref = draft.attribution.run;
    if (!ref) return invalid("cancellation requires an original run");
    auto run = s.runs.find(ref->run_id);
    if (run == s.runs.end()) return invalid("unknown cancellation run");
    if (draft.direction != MessageDirection::Outbox ||
        draft.attribution.task_revision != ref->task_revision || run->second.stopped_evidence)
      return invalid("cancellation must address the original active run revision");
    // This refusal keeps a run to one cancellation request, which unindex_message relies on when
    // it erases the run from cancelled_runs.
    if (has_cancellation_request(s, ref->run_id))
      return invalid("original run already has a cancellation request");
    return {};
  }
  LedgerResult<> operator()(const message_kind::CancellationReply& k) const {
    const ManagerMessage* request = find_message(s, k.request);
    if (!request) return invalid("unknown cancellation request");
    if (draft.direction != MessageDirection::Inbox ||
        !std::holds_alternative<message_kind::CancelRequest>(request->draft.kind) ||
        !(request->draft.attribution == draft.attribution))
      return invalid("cancellation reply does not match the original request");
    return {};
  }
};

LedgerResult<> append(ChangeContext& ctx, const MessageDraft& draft) {
  const ManagerLedgerState& s = ctx.w.view();
  // A repeat of a stored message succeeds without a new entry or sequence number. This comes
  // before the other checks, so a repeated cancellation request, for example, is not refused
  // because the first one is already stored.
  if (const ManagerMessage* existing = find_message(s, draft.id)) {
    if (existing->draft == draft) return {};
    return invalid("message ID reused with different content");
  }
  if (is_blank(draft.id) || draft.id.size() > 256) return invalid("invalid message ID");
  if (is_blank(draft.body) || draft.body.size() > 65'536) return invalid("empty or oversized message body");
  auto task = s.tasks.find(draft.attribution.task_id);
  if (task == s.tasks.end()) return invalid("unknown message task");
  // Task revisions count from 1: with three spec revisions, 1 to 3 are accepted.
  if (draft.attribution.task_revision == 0 ||
      draft.attribution.task_revision > task->second.current_revision())
    return invalid("unknown message task revision");
  if (const auto& ref = draft.attribution.run) {
    auto run = s.runs.find(ref->run_id);
    if (run == s.runs.end()) return invalid("unknown message run");
    // The run's revision is compared with the one in the run reference, not with the message's own
    // task revision; cancellations and receipt notifications check in AppendCheck that those two
    // agree.
    if (run->second.task_id != draft.attribution.task_id || run->second.task_revision != ref->task_revision ||
        run->second.session.launch_id != ref->launch_id)
      return invalid("message does not match original run");
  }
  if (auto ok = std::visit(AppendCheck{s, draft}, draft.kind); !ok) return ok;
  if (s.messages.size() == std::numeric_limits<std::uint64_t>::max())
    return invalid("message sequence overflow");
  // With four messages stored the new one gets sequence 5. The number comes from the count alone,
  // so it stays unique only while no older message is removed.
  ManagerMessage message{draft, s.messages.size() + 1, draft.direction == MessageDirection::Inbox,
                         processing::Pending{}};
  ctx.w.insert_message(draft.id, std::move(message));
  return {};
}

struct EventRule {
  ChangeContext& ctx;

  LedgerResult<> operator()(const message_event::Append& e) const { return append(ctx, e.draft); }
  LedgerResult<> operator()(const message_event::AcknowledgeReceipt& e) const {
    auto message = check_message_acknowledgment(ctx.w.view(), e.message);
    if (!message) return fail(std::move(message.error()));
    if ((*message)->draft.direction != MessageDirection::Outbox || (*message)->received)
      return invalid("message already received; replay its original receipt decision");
    ctx.w.message(e.message.id).received = true;
    return {};
  }
  LedgerResult<> operator()(const message_event::AcknowledgeProcessing& e) const {
    auto message = check_message_acknowledgment(ctx.w.view(), e.message);
    if (!message) return fail(std::move(message.error()));
    if ((*message)->draft.direction != MessageDirection::Outbox || !(*message)->received)
      return invalid("processing acknowledgment requires a received outbox message");
    if (!std::holds_alternative<processing::Pending>((*message)->processing))
      return invalid("outbox message already processed; replay its original acknowledgment");
    // Keeping the source event records which decision closed the message.
    ctx.w.message(e.message.id).processing = processing::Acknowledged{ctx.decision.source_event};
    return {};
  }
  LedgerResult<> operator()(const message_event::ResolveInbox& e) const {
    if (e.messages.empty()) return invalid("empty inbox processing batch");
    for (std::size_t i = 0; i < e.messages.size(); ++i) {
      const MessageRef& ref = e.messages[i];
      // Without this, a repeated ID would fail below as no longer pending, because its first
      // occurrence has already been resolved.
      for (std::size_t j = 0; j < i; ++j)
        if (e.messages[j].id == ref.id) return invalid("duplicate inbox processing reference");
      auto message = check_message_acknowledgment(ctx.w.view(), ref);
      if (!message) return fail(std::move(message.error()));
      if ((*message)->draft.direction != MessageDirection::Inbox || !(*message)->received ||
          !std::holds_alternative<processing::Pending>((*message)->processing))
        return invalid("inbox message is not pending; replay its original decision");
      // Each message is written at once, so when the third reference fails the first two are
      // already marked as resolved; a caller that gets an error must not keep this state.
      ctx.w.message(ref.id).processing = processing::Resolved{ctx.decision.source_event};
    }
    return {};
  }
};

}  // namespace

LedgerResult<> apply_rule(ChangeContext& ctx, const change::Message& c) {
  return std::visit(EventRule{ctx}, c.event);
}

}  // namespace velbrin::manager
