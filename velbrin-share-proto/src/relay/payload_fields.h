/*
 * Lists, for the sealed payload records, the fields that make up the encoding and the order they
 * come in. An archive is passed to a fields() overload, which hands it one member after another;
 * the same list serves reading and writing, which is why records are taken by non-const reference.
 * The lists carry no field names, so the order of the calls is the format and both ends must agree
 * on it.
 */
#pragma once

// Internal: the compact field layout of every sealed payload record.

#include "relay/compact_archive.h"
#include "relay/sealed_payload.h"

namespace velbrin::relay {

// An EnumVariants specialisation must be declared before anything instantiates the template for
// that enum, so these stand ahead of the fields() lists. A count given as a plain number has to be
// changed by hand together with its enum.
template <>
struct EnumVariants<AttachmentAbortReason> {
  static constexpr std::uint32_t value = kAttachmentAbortReasonCount;
};
template <>
struct EnumVariants<SessionLocationKind> {
  static constexpr std::uint32_t value = 4;
};
template <>
struct EnumVariants<AttachmentKind> {
  static constexpr std::uint32_t value = 2;
};
template <>
struct EnumVariants<LinkKind> {
  static constexpr std::uint32_t value = 6;
};
template <>
struct EnumVariants<BridgeOperation> {
  static constexpr std::uint32_t value = 3;
};
template <>
struct EnumVariants<BridgeLocation> {
  static constexpr std::uint32_t value = 2;
};
template <>
struct EnumVariants<OutputStream> {
  static constexpr std::uint32_t value = 2;
};
template <>
struct EnumVariants<ClientExecutorErrorKind> {
  static constexpr std::uint32_t value = 8;
};

template <class A>
void fields(A& a, SnapshotDescriptor& d) {
  a(d.codec_version);
  a(d.compressed_len);
  a(d.decoded_len);
  a(d.sha256);
}
template <class A>
void fields(A& a, SessionWorktree& w) {
  a(w.name);
  a(w.repo);
}
template <class A>
void fields(A& a, SessionGitFacts& g) {
  a(g.branch);
  a(g.dirty);
  a(g.changed);
  a(g.staged);
  a(g.insertions);
  a(g.deletions);
  a(g.ahead);
  a(g.behind);
  a(g.worktree);
}
template <class A>
void fields(A& a, SessionTokens& t) {
  a(t.used_tokens);
  a(t.limit_tokens);
}
template <class A>
void fields(A& a, SessionQuota& q) {
  a(q.five_hour_pct);
  a(q.week_pct);
  a(q.five_hour_resets_at);
  a(q.week_resets_at);
}
// A field that came after a record's first release and sits at the very end of its payload: it
// is left out when absent, and a record that ends before it reads as without it.
template <class A>
void trailing_optional(A& a, std::optional<std::string>& value) {
  if constexpr (std::is_same_v<A, ReadArchive>) {
    // at_end() looks at the whole remaining input, not at this record alone. The scheme works only
    // if nothing follows the field: the bytes of a later field would be read as this one.
    if (a.reader().at_end()) {
      value.reset();
      return;
    }
    a(value);
  } else {
    // Nothing at all is written for an absent value, not even an absence marker, so the bytes
    // equal those of a record without the field. A second field of this sort could not be told
    // from the first if only the second were present.
    if (value) a(value);
  }
}

template <class A>
void fields(A& a, SessionSummary& s) {
  a(s.folder);
  a(s.location);
  a(s.location_kind);
  a(s.detail);
  a(s.title);
  a(s.git);
  a(s.tokens);
  a(s.quota);
  // Must stay the last call here, and payload::SessionMetadata must keep its summary last too; a
  // field added after either would break the end-of-input test.
  trailing_optional(a, s.agent_session_id);
}
template <class A>
void fields(A& a, FileOffer& o) {
  a(o.size);
  a(o.name);
  a(o.media_type);
}

// Agent Bridge records.
template <class A>
void fields(A& a, BridgeCapability& c) {
  a(c.capability_id);
  a(c.location);
  a(c.label);
  a(c.operations);
  a(c.max_timeout_ms);
}
template <class A>
void fields(A& a, BridgeCapabilitySet& s) {
  a(s.protocol_version);
  a(s.capability_seq);
  a(s.capabilities);
}
template <class A>
void fields(A& a, BridgeExecuteCommand& c) {
  a(c.protocol_version);
  a(c.request_id);
  a(c.run_id);
  a(c.capability_id);
  a(c.cwd_relative);
  a(c.argv);
  a(c.timeout_ms);
}
template <class A>
void fields(A& a, ExecuteArguments& e) {
  a(e.cwd_relative);
  a(e.argv);
}
template <class A>
void fields(A& a, ReadFileArguments& r) {
  a(r.path_relative);
  a(r.max_bytes);
}
template <class A>
void fields(A& a, WriteFileArguments& w) {
  a(w.path_relative);
  a(w.content);
  a(w.overwrite);
}
template <class A>
void fields(A& a, BridgeOperationRequest& r) {
  a(r.protocol_version);
  a(r.request_id);
  a(r.run_id);
  a(r.capability_id);
  a(r.operation);
  a(r.arguments);
  a(r.timeout_ms);
}
template <class A>
void fields(A& a, BridgeCompletion& c) {
  a(c.exit_code);
  a(c.signal);
  a(c.stdout_data);
  a(c.stderr_data);
  a(c.flag);
  a(c.number);
}
template <class A>
void fields(A&, BridgeEventStarted&) {}
template <class A>
void fields(A& a, BridgeEventOutput& o) {
  a(o.output_seq);
  a(o.stream);
  a(o.data);
}
template <class A>
void fields(A& a, BridgeEventFailed& f) {
  a(f.failure_kind);
  a(f.message);
}
template <class A>
void fields(A& a, BridgeReadResult& r) {
  a(r.content);
  a(r.complete);
}
template <class A>
void fields(A& a, BridgeWriteResult& w) {
  a(w.written_len);
}
template <class A>
void fields(A& a, BridgeCommandEvent& e) {
  // The index comes before the two identifiers and the chosen alternative's content after them, so
  // body cannot go through a single a(e.body). The index is kept so that variant_content() works
  // on the same alternative.
  const std::uint32_t index = a.variant_index(e.body);
  a(e.request_id);
  a(e.run_id);
  a.variant_content(e.body, index);
}
template <class A>
void fields(A& a, BridgeOperationEvent& e) {
  // Same split as in BridgeCommandEvent, with operation as a further field ahead of the content.
  const std::uint32_t index = a.variant_index(e.body);
  a(e.request_id);
  a(e.run_id);
  a(e.operation);
  a.variant_content(e.body, index);
}

namespace payload {
// These overloads share the namespace of their records, where an unqualified fields() call finds
// them by argument-dependent lookup. The route namespace has records of the same names with other
// field lists; route_fields.h holds those.
template <class A>
void fields(A& a, SessionMetadata& p) {
  a(p.label);
  a(p.caption);
  a(p.summary);
}
template <class A>
void fields(A& a, TerminalOutput& p) {
  a(p.terminal_seq);
  a(p.data);
}
template <class A>
void fields(A& a, TerminalResize& p) {
  a(p.terminal_seq);
  a(p.columns);
  a(p.rows);
}
template <class A>
void fields(A& a, SnapshotHeader& p) {
  a(p.snapshot_id);
  a(p.terminal_seq);
  a(p.descriptor);
}
template <class A>
void fields(A& a, SnapshotChunk& p) {
  a(p.snapshot_id);
  a(p.chunk_index);
  a(p.data);
}
template <class A>
void fields(A& a, SnapshotComplete& p) {
  a(p.snapshot_id);
  a(p.chunk_count);
}
template <class A>
void fields(A& a, SnapshotAck& p) {
  a(p.snapshot_id);
  a(p.terminal_seq);
}
template <class A>
void fields(A& a, TerminalInput& p) {
  a(p.data);
}
template <class A>
void fields(A& a, AttachmentOffer& p) {
  a(p.transfer_id);
  a(p.attachment_kind);
  a(p.size);
  a(p.name);
  a(p.media_type);
}
template <class A>
void fields(A& a, TransferChunk& p) {
  a(p.transfer_id);
  a(p.chunk_index);
  a(p.data);
}
template <class A>
void fields(A& a, TransferFinish& p) {
  a(p.transfer_id);
  a(p.size);
  a(p.chunk_count);
  a(p.sha256);
}
template <class A>
void fields(A& a, TransferCredit& p) {
  a(p.transfer_id);
  a(p.acknowledged_chunks);
  a(p.credit_chunks);
}
template <class A>
void fields(A& a, TransferResult& p) {
  a(p.transfer_id);
  a(p.outcome);
}
template <class A>
void fields(A& a, FileFetchRequest& p) {
  a(p.transfer_id);
  a(p.link_kind);
  a(p.path);
}
template <class A>
void fields(A& a, FileFetchOffer& p) {
  a(p.transfer_id);
  a(p.answer);
}
template <class A>
void fields(A& a, BridgeCapabilities& p) {
  a(p.set);
}
template <class A>
void fields(A& a, BridgeExecuteRequest& p) {
  a(p.command);
}
template <class A>
void fields(A& a, BridgeExecutionEvent& p) {
  a(p.event);
}
template <class A>
void fields(A& a, BridgeFileRequest& p) {
  a(p.request);
}
template <class A>
void fields(A& a, BridgeExecutionReport& p) {
  a(p.event);
}
template <class A>
void fields(A& a, BridgeCancelRequest& p) {
  // Lists the two members of call directly, so the type of call needs no fields() overload here.
  // The order, request before run, matches the other Bridge records.
  a(p.call.request_id);
  a(p.call.run_id);
}
}  // namespace payload

}  // namespace velbrin::relay
