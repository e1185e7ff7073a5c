/*
 * Defines the data model and entry points for the relay's control messages. Plain records hold the
 * fields, and each message kind is a separate type deriving from one of them, so several kinds can
 * share a record yet stay distinct in the ControlWireV1 variant. A caller builds a kind and passes
 * it to write_control_message, or hands received text to parse_control_message and visits the
 * result. Both report failure through ControlCodecError instead of a partial result.
 */
#pragma once

// JSON control messages of the relay protocol: the text messages read and written by the
// broker, live share hosts and joiners, and the agent bridge processes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/expected.h"
#include "relay/control_codes.h"
#include "relay/identifiers.h"

namespace velbrin::relay {

// Inclusive limit on the JSON text, applied to both written and parsed messages.
inline constexpr std::size_t kMaxControlMessageBytes = 65536;

// The default spares senders from filling in the version. A parsed message must state it, and the
// codec accepts any value from 0 to 65535 without comparing it with kShareProtocolVersion.
struct ProtocolFields {
  std::uint16_t protocol_version = kShareProtocolVersion;
  bool operator==(const ProtocolFields&) const = default;
};
struct HostOpenFields {
  std::uint16_t protocol_version = kShareProtocolVersion;
  bool allow_input = false;
  bool operator==(const HostOpenFields&) const = default;
};
struct HostOpenOkFields {
  ShareId sid;
  ShareToken token;
  ShareToken resume_token;
  std::uint32_t attachment_credit_chunks = 0;
  bool operator==(const HostOpenOkFields&) const = default;
};
struct HostResumeFields {
  std::uint16_t protocol_version = kShareProtocolVersion;
  ShareId sid;
  ShareToken resume_token;
  std::uint64_t last_terminal_seq = 0;
  bool operator==(const HostResumeFields&) const = default;
};
struct HostResumeOkFields {
  ShareId sid;
  std::uint32_t attachment_credit_chunks = 0;
  bool operator==(const HostResumeOkFields&) const = default;
};
struct SessionFields {
  ShareId sid;
  bool operator==(const SessionFields&) const = default;
};
struct HostRotateInviteOkFields {
  ShareId sid;
  ShareToken token;
  bool operator==(const HostRotateInviteOkFields&) const = default;
};
// Shared by BridgeJoin, Join and Probe, so a field added here changes all three messages.
struct JoinFields {
  std::uint16_t protocol_version = kShareProtocolVersion;
  ShareId sid;
  ShareToken token;
  bool operator==(const JoinFields&) const = default;
};
struct ProbeOkFields {
  ShareId sid;
  bool can_join = false;
  bool operator==(const ProbeOkFields&) const = default;
};
struct JoinOkFields {
  ShareId sid;
  ShareId client_id;
  std::uint32_t attachment_credit_chunks = 0;
  bool operator==(const JoinOkFields&) const = default;
};
struct ClientFields {
  ShareId sid;
  ShareId client_id;
  bool operator==(const ClientFields&) const = default;
};
struct ClientPresence {
  ShareId client_id;
  ClientPhase phase = ClientPhase::Bootstrapping;
  bool operator==(const ClientPresence&) const = default;
};
// List order is kept in both directions and counts in operator==, so the same clients in another
// order compare unequal.
struct PresenceChangedFields {
  ShareId sid;
  std::vector<ClientPresence> clients;
  bool operator==(const PresenceChangedFields&) const = default;
};
struct ClosedFields {
  ShareId sid;
  CloseReason reason = CloseReason::HostStopped;
  bool operator==(const ClosedFields&) const = default;
};
struct AttachmentAbortedFields {
  ShareId sid;
  ShareId client_id;
  ShareId transfer_id;
  AttachmentAbortReason reason = AttachmentAbortReason::Rejected;
  bool operator==(const AttachmentAbortedFields&) const = default;
};
struct ErrorFields {
  ControlErrorCode code = ControlErrorCode::InternalError;
  bool operator==(const ErrorFields&) const = default;
};
// Gives kinds without data a record too, so they pass through the same visiting code as the rest.
struct EmptyFields {
  bool operator==(const EmptyFields&) const = default;
};

// One type per kind, in declaration order; the variant index is the kind's position.
namespace control {
// Deriving a new type per kind keeps kinds with the same record apart; Join and Probe could not
// otherwise be told apart by type. fields_type lets the reader get back to the record, and the
// defaulted comparison compares the base's fields.
#define VELBRIN_CONTROL_KIND(Name, Fields)        \
  struct Name : Fields {                          \
    using fields_type = Fields;                   \
    bool operator==(const Name&) const = default; \
  };
// A new kind also needs an entry at the same position in ControlWireV1 and in the name table of
// the codec. A new record type further needs its own each_field overload and record name.
VELBRIN_CONTROL_KIND(BridgeOpen, ProtocolFields)
VELBRIN_CONTROL_KIND(HostOpen, HostOpenFields)
VELBRIN_CONTROL_KIND(HostOpenOk, HostOpenOkFields)
VELBRIN_CONTROL_KIND(HostResume, HostResumeFields)
VELBRIN_CONTROL_KIND(HostResumeOk, HostResumeOkFields)
VELBRIN_CONTROL_KIND(HostRotateInvite, SessionFields)
VELBRIN_CONTROL_KIND(HostRotateInviteOk, HostRotateInviteOkFields)
VELBRIN_CONTROL_KIND(BridgeJoin, JoinFields)
VELBRIN_CONTROL_KIND(Join, JoinFields)
VELBRIN_CONTROL_KIND(Probe, JoinFields)
VELBRIN_CONTROL_KIND(ProbeOk, ProbeOkFields)
VELBRIN_CONTROL_KIND(JoinOk, JoinOkFields)
VELBRIN_CONTROL_KIND(ViewerJoined, ClientFields)
VELBRIN_CONTROL_KIND(ViewerLeft, ClientFields)
VELBRIN_CONTROL_KIND(PresenceChanged, PresenceChangedFields)
VELBRIN_CONTROL_KIND(HostClose, SessionFields)
VELBRIN_CONTROL_KIND(Closed, ClosedFields)
VELBRIN_CONTROL_KIND(AttachmentAborted, AttachmentAbortedFields)
VELBRIN_CONTROL_KIND(Error, ErrorFields)
VELBRIN_CONTROL_KIND(Ping, EmptyFields)
VELBRIN_CONTROL_KIND(Pong, EmptyFields)
#undef VELBRIN_CONTROL_KIND
}  // namespace control

using ControlWireV1 =
    std::variant<control::BridgeOpen, control::HostOpen, control::HostOpenOk, control::HostResume,
                 control::HostResumeOk, control::HostRotateInvite, control::HostRotateInviteOk,
                 control::BridgeJoin, control::Join, control::Probe, control::ProbeOk, control::JoinOk,
                 control::ViewerJoined, control::ViewerLeft, control::PresenceChanged, control::HostClose,
                 control::Closed, control::AttachmentAborted, control::Error, control::Ping, control::Pong>;

// The "type" string of a message's kind.
std::string_view control_kind_name(const ControlWireV1& message);

// How many of the listed joiners are past their bootstrap.
std::uint64_t active_client_count(const PresenceChangedFields& presence);

// kind is what code should branch on; message is descriptive text.
struct ControlCodecError {
  enum class Kind : std::uint8_t { MessageTooLarge, MalformedMessage };
  Kind kind = Kind::MalformedMessage;
  std::string message;  // the reader's description; empty for MessageTooLarge

  bool operator==(const ControlCodecError&) const = default;
  // Gives a fixed sentence for MessageTooLarge, whose message is empty, and the stored description
  // otherwise.
  std::string text() const;
};

// The only error it returns is MessageTooLarge.
expected<std::string, ControlCodecError> write_control_message(const ControlWireV1& message);
// Accepts an object with a "type" member or an array that starts with the kind, for example
// {"type":"ping"} or ["ping"]. The writer emits only the object form.
expected<ControlWireV1, ControlCodecError> parse_control_message(std::string_view payload);

}  // namespace velbrin::relay
