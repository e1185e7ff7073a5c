/*
 * Lists the fields of the route, the part of a sealed frame that travels beside the ciphertext.
 * The lists serve two encoders: the frame encoding walks SealedRoute as a whole, while route_aad()
 * in sealed_frame.cpp hands the metadata lists to AadArchive. A changed order therefore alters
 * both the frame and the authenticated bytes, and ends that disagree cannot open each other's
 * payloads.
 */
#pragma once

// Internal: the field layout of route metadata, shared by the envelope's compact encoding and
// the associated data.

#include "relay/compact_archive.h"
#include "relay/sealed_route.h"

namespace velbrin::relay {

template <>
struct EnumVariants<SealedPayloadKind> {
  static constexpr std::uint32_t value = kSealedPayloadKinds;
};

template <class A>
void fields(A&, HostRole&) {}
template <class A>
void fields(A& a, JoinerRole& j) {
  a(j.client_id);
}

namespace route {
// The empty list still has to exist for the archives to call; in the associated data such metadata
// is represented by its kind byte alone.
template <class A>
void fields(A&, SessionMetadata&) {}
// Each member type in the metadata lists needs a branch in AadArchive: 16, 32 and 64-bit unsigned
// integers, ShareId, optionals, or a type with its own fields().
template <class A>
void fields(A& a, TerminalOutput& m) {
  a(m.terminal_seq);
  a(m.byte_len);
}
template <class A>
void fields(A& a, TerminalResize& m) {
  a(m.terminal_seq);
}
template <class A>
void fields(A& a, SnapshotHeader& m) {
  a(m.snapshot_id);
  a(m.client_id);
  a(m.terminal_seq);
  a(m.codec_version);
  a(m.compressed_len);
}
template <class A>
void fields(A& a, SnapshotChunk& m) {
  a(m.snapshot_id);
  a(m.client_id);
  a(m.chunk_index);
  a(m.byte_len);
}
template <class A>
void fields(A& a, SnapshotComplete& m) {
  a(m.snapshot_id);
  a(m.client_id);
  a(m.chunk_count);
}
template <class A>
void fields(A& a, SnapshotAck& m) {
  a(m.snapshot_id);
  a(m.terminal_seq);
}
template <class A>
void fields(A& a, TerminalInput& m) {
  a(m.byte_len);
}
template <class A>
void fields(A& a, AttachmentOffer& m) {
  a(m.transfer_id);
  a(m.size);
}
template <class A>
void fields(A& a, TransferChunk& m) {
  a(m.transfer_id);
  a(m.client_id);
  a(m.chunk_index);
  a(m.byte_len);
}
template <class A>
void fields(A& a, TransferFinish& m) {
  a(m.transfer_id);
  a(m.client_id);
}
template <class A>
void fields(A& a, TransferCredit& m) {
  a(m.transfer_id);
  a(m.client_id);
  a(m.acknowledged_chunks);
  a(m.credit_chunks);
}
template <class A>
void fields(A& a, TransferResult& m) {
  a(m.transfer_id);
  a(m.client_id);
}
template <class A>
void fields(A& a, FileFetchRequest& m) {
  a(m.transfer_id);
}
template <class A>
void fields(A& a, FileFetchOffer& m) {
  a(m.transfer_id);
  a(m.client_id);
  a(m.size);
}
template <class A>
void fields(A&, BridgeCapabilities&) {}
template <class A>
void fields(A& a, BridgeExecuteRequest& m) {
  a(m.client_id);
}
template <class A>
void fields(A&, BridgeExecutionEvent&) {}
template <class A>
void fields(A& a, BridgeFileRequest& m) {
  a(m.client_id);
}
template <class A>
void fields(A&, BridgeExecutionReport&) {}
template <class A>
void fields(A& a, BridgeCancelRequest& m) {
  a(m.client_id);
}
}  // namespace route

template <class A>
void fields(A& a, SealedRoute& r) {
  // seal_payload() sets kind from the index of metadata, so SealedPayloadKind and the
  // RouteMetadata alternatives must keep the same order.
  a(r.room_id);
  a(r.sender);
  a(r.kind);
  a(r.sequence);
  a(r.metadata);
}

}  // namespace velbrin::relay
