/*
 * Turns control messages into JSON text and back, with one each_field overload per record driving
 * both directions. Writing puts the kind's name under "type" and then visits the variant to append
 * the record's fields. Reading parses the payload, takes the kind from the "type" member or, in
 * array form, from element 0, default-constructs that alternative and fills its record. Unknown,
 * repeated and missing fields are errors, and an error met inside a field gains that field's name
 * on its way up. Kind names and variant alternatives are joined by position alone.
 */
#include "relay/control_message.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "relay/json_reader.h"

namespace velbrin::relay {
namespace {

// Nesting limit handed to the JSON parser with each payload.
constexpr std::size_t kMaxDepth = 128;

// Entry i names alternative i of ControlWireV1, so "join" at position 8 stands for control::Join.
// The size comes from the variant, which stops extra entries from compiling, but a swapped or
// forgotten entry still compiles and would mislabel messages in both directions.
constexpr std::array<std::string_view, std::variant_size_v<ControlWireV1>> kKindNames{
    "bridge_open",
    "host_open",
    "host_open_ok",
    "host_resume",
    "host_resume_ok",
    "host_rotate_invite",
    "host_rotate_invite_ok",
    "bridge_join",
    "join",
    "probe",
    "probe_ok",
    "join_ok",
    "viewer_joined",
    "viewer_left",
    "presence_changed",
    "host_close",
    "closed",
    "attachment_aborted",
    "error",
    "ping",
    "pong",
};

// The one description of each record's fields, shared by the writer and the reader.
template <class F>
void each_field(const ProtocolFields& r, F&& f) {
  f("protocol_version", r.protocol_version);
}
// The names passed to f are the JSON member names, and the order of the calls is both the order
// written and the order the array form must follow. Reordering or renaming a call changes the wire
// format.
template <class F>
void each_field(const HostOpenFields& r, F&& f) {
  f("protocol_version", r.protocol_version);
  f("allow_input", r.allow_input);
}
template <class F>
void each_field(const HostOpenOkFields& r, F&& f) {
  f("sid", r.sid);
  f("token", r.token);
  f("resume_token", r.resume_token);
  f("attachment_credit_chunks", r.attachment_credit_chunks);
}
template <class F>
void each_field(const HostResumeFields& r, F&& f) {
  f("protocol_version", r.protocol_version);
  f("sid", r.sid);
  f("resume_token", r.resume_token);
  f("last_terminal_seq", r.last_terminal_seq);
}
template <class F>
void each_field(const HostResumeOkFields& r, F&& f) {
  f("sid", r.sid);
  f("attachment_credit_chunks", r.attachment_credit_chunks);
}
template <class F>
void each_field(const SessionFields& r, F&& f) {
  f("sid", r.sid);
}
template <class F>
void each_field(const HostRotateInviteOkFields& r, F&& f) {
  f("sid", r.sid);
  f("token", r.token);
}
template <class F>
void each_field(const JoinFields& r, F&& f) {
  f("protocol_version", r.protocol_version);
  f("sid", r.sid);
  f("token", r.token);
}
template <class F>
void each_field(const ProbeOkFields& r, F&& f) {
  f("sid", r.sid);
  f("can_join", r.can_join);
}
template <class F>
void each_field(const JoinOkFields& r, F&& f) {
  f("sid", r.sid);
  f("client_id", r.client_id);
  f("attachment_credit_chunks", r.attachment_credit_chunks);
}
template <class F>
void each_field(const ClientFields& r, F&& f) {
  f("sid", r.sid);
  f("client_id", r.client_id);
}
// This record appears as an element of the clients list rather than as a message of its own.
template <class F>
void each_field(const ClientPresence& r, F&& f) {
  f("client_id", r.client_id);
  f("phase", r.phase);
}
template <class F>
void each_field(const PresenceChangedFields& r, F&& f) {
  f("sid", r.sid);
  f("clients", r.clients);
}
template <class F>
void each_field(const ClosedFields& r, F&& f) {
  f("sid", r.sid);
  f("reason", r.reason);
}
template <class F>
void each_field(const AttachmentAbortedFields& r, F&& f) {
  f("sid", r.sid);
  f("client_id", r.client_id);
  f("transfer_id", r.transfer_id);
  f("reason", r.reason);
}
template <class F>
void each_field(const ErrorFields& r, F&& f) {
  f("code", r.code);
}
// Visits nothing, so a ping is written as just {"type":"ping"}, and reading one refuses every
// member other than "type".
template <class F>
void each_field(const EmptyFields&, F&&) {}

// The same walk over a mutable record, for the reader.
template <class R, class F>
void each_field_mut(R& r, F&& f) {
  // The const_cast is sound because r is a non-const reference, so the fields reached through the
  // const view are themselves modifiable. It saves a second set of field lists that could drift
  // from the first.
  each_field(static_cast<const R&>(r), [&](std::string_view name, const auto& field) {
    f(name, const_cast<std::remove_const_t<std::remove_reference_t<decltype(field)>>&>(field));
  });
}

// Counts fields by walking a default-constructed record, so the number follows each_field without
// separate upkeep.
template <class R>
std::size_t field_count() {
  std::size_t n = 0;
  each_field(R{}, [&](std::string_view, const auto&) { ++n; });
  return n;
}

// Supplies the type name used in error texts. It compares exact types, and a record not listed
// here is reported as "EmptyFields", so a new record needs its own line.
template <class R>
constexpr std::string_view record_name() {
  if constexpr (std::is_same_v<R, ProtocolFields>) return "ProtocolFields";
  if constexpr (std::is_same_v<R, HostOpenFields>) return "HostOpenFields";
  if constexpr (std::is_same_v<R, HostOpenOkFields>) return "HostOpenOkFields";
  if constexpr (std::is_same_v<R, HostResumeFields>) return "HostResumeFields";
  if constexpr (std::is_same_v<R, HostResumeOkFields>) return "HostResumeOkFields";
  if constexpr (std::is_same_v<R, SessionFields>) return "SessionFields";
  if constexpr (std::is_same_v<R, HostRotateInviteOkFields>) return "HostRotateInviteOkFields";
  if constexpr (std::is_same_v<R, JoinFields>) return "JoinFields";
  if constexpr (std::is_same_v<R, ProbeOkFields>) return "ProbeOkFields";
  if constexpr (std::is_same_v<R, JoinOkFields>) return "JoinOkFields";
  if constexpr (std::is_same_v<R, ClientFields>) return "ClientFields";
  if constexpr (std::is_same_v<R, ClientPresence>) return "ClientPresence";
  if constexpr (std::is_same_v<R, PresenceChangedFields>) return "PresenceChangedFields";
  if constexpr (std::is_same_v<R, ClosedFields>) return "ClosedFields";
  if constexpr (std::is_same_v<R, AttachmentAbortedFields>) return "AttachmentAbortedFields";
  if constexpr (std::is_same_v<R, ErrorFields>) return "ErrorFields";
  return "EmptyFields";
}

// ---- writing ----

void append_json_string(WipedString& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void append_value(WipedString& out, std::uint64_t value) {
  fmt::format_to(std::back_inserter(out), "{}", value);
}
void append_value(WipedString& out, bool value) { out += value ? "true" : "false"; }
void append_value(WipedString& out, const ShareId& id) {
  out.push_back('"');
  out += std::string_view(id.to_text());
  out.push_back('"');
}
// The token text is held in a SecretText and appended straight to the wiping buffer, avoiding an
// ordinary std::string on the way. It is not escaped, so it must not contain quotes, backslashes
// or control characters.
void append_value(WipedString& out, const ShareToken& token) {
  SecretText text = token.to_text();
  out.push_back('"');
  out += text.view();
  out.push_back('"');
}
// Enums travel as their wire name, not as a number. The constraint keeps this template from
// competing with the overloads for integers, identifiers and lists.
template <class Enum>
requires std::is_enum_v<Enum>
void append_value(WipedString& out, Enum value) { append_json_string(out, wire_name(value)); }
// Declared ahead because the list overload below writes records, and writing a record in turn
// calls append_value for its fields.
template <class R>
void append_record_object(WipedString& out, const R& record, bool first);
// An empty list is written as []. Each element starts its own object, hence first is true for
// every one of them.
void append_value(WipedString& out, const std::vector<ClientPresence>& clients) {
  out.push_back('[');
  for (std::size_t i = 0; i < clients.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.push_back('{');
    append_record_object(out, clients[i], true);
    out.push_back('}');
  }
  out.push_back(']');
}

// Appends only the members; the caller writes the braces. Pass first as false when the object
// already holds a member, as it does after "type", so that a comma precedes the first field. A
// record without fields then adds nothing, not even a comma.
template <class R>
void append_record_object(WipedString& out, const R& record, bool first) {
  each_field(record, [&](std::string_view name, const auto& field) {
    if (!first) out.push_back(',');
    first = false;
    append_json_string(out, name);
    out.push_back(':');
    using T = std::remove_cvref_t<decltype(field)>;
    // Narrower integers are widened explicitly, because a std::uint16_t converts equally well to
    // the std::uint64_t and bool overloads and the call would be ambiguous. bool is kept out so
    // that it is written as true or false.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      append_value(out, static_cast<std::uint64_t>(field));
    } else {
      append_value(out, field);
    }
  });
}

// ---- reading ----

using ReadError = std::string;

std::string expected_list(std::span<const std::string_view> names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("`{}`", names[i]);
  }
  return out;
}

// Reads from the number's raw text rather than a double, so large 64-bit values keep every digit.
// On failure out is left untouched.
template <class T>
std::optional<ReadError> read_unsigned(const json::Node& node, T& out) {
  constexpr auto max = std::numeric_limits<T>::max();
  if (node.type != json::Node::Type::Number) {
    return fmt::format("invalid type: {}, expected an integer from 0 to {}", json::type_name(node), max);
  }
  const std::string_view raw = node.raw;
  // Any fraction or exponent is refused, even when the value is whole: 1.0 and 1e3 are both
  // errors.
  if (raw.find_first_of(".eE") != std::string_view::npos) {
    return fmt::format("invalid type: floating point `{}`, expected an integer from 0 to {}", raw, max);
  }
  // Negative numbers get their own refusal here, which also covers -0.
  if (!raw.empty() && raw[0] == '-') {
    return fmt::format("invalid value: integer `{}`, expected an integer from 0 to {}", raw, max);
  }
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
  // Catches overflow of 64 bits, leftover characters, and values too big for T. For a
  // std::uint16_t, 65535 passes while 70000 converts cleanly and is then refused by the comparison
  // with max.
  if (ec != std::errc() || ptr != raw.data() + raw.size() || value > max) {
    return fmt::format("invalid value: integer `{}`, expected an integer from 0 to {}", raw, max);
  }
  out = static_cast<T>(value);
  return std::nullopt;
}

// One overload per field width is needed because a non-const reference binds only to its exact
// type. The shared template then takes its range from that type.
std::optional<ReadError> read_value(const json::Node& node, std::uint16_t& out) {
  return read_unsigned(node, out);
}
std::optional<ReadError> read_value(const json::Node& node, std::uint32_t& out) {
  return read_unsigned(node, out);
}
std::optional<ReadError> read_value(const json::Node& node, std::uint64_t& out) {
  return read_unsigned(node, out);
}

// Only JSON true and false are accepted; 0, 1 and the string "true" are type errors.
std::optional<ReadError> read_value(const json::Node& node, bool& out) {
  if (node.type != json::Node::Type::Bool) {
    return fmt::format("invalid type: {}, expected a boolean", json::type_name(node));
  }
  out = node.boolean;
  return std::nullopt;
}

// The node type is checked before its string is taken. A string that parse_share_id refuses is
// reported with the identifier module's own text, and out is assigned only after success.
std::optional<ReadError> read_value(const json::Node& node, ShareId& out) {
  if (node.type != json::Node::Type::String) {
    return fmt::format("invalid type: {}, expected a share id string", json::type_name(node));
  }
  auto id = parse_share_id(node.string());
  if (!id) return std::string(identifier_error_text(id.error()));
  out = *id;
  return std::nullopt;
}

std::optional<ReadError> read_value(const json::Node& node, ShareToken& out) {
  if (node.type != json::Node::Type::String) {
    return fmt::format("invalid type: {}, expected a share token string", json::type_name(node));
  }
  auto token = parse_share_token(node.string());
  if (!token) return std::string(identifier_error_text(token.error()));
  out = *token;
  return std::nullopt;
}

// Each instantiation keeps the single lookup for its enum. A new enum field type needs a line
// here, since an unlisted type would reach the end without returning.
template <class Enum>
std::optional<Enum> enum_from_wire(std::string_view text) {
  if constexpr (std::is_same_v<Enum, ControlErrorCode>) return control_error_code_from_wire(text);
  if constexpr (std::is_same_v<Enum, CloseReason>) return close_reason_from_wire(text);
  if constexpr (std::is_same_v<Enum, AttachmentAbortReason>) return attachment_abort_reason_from_wire(text);
  if constexpr (std::is_same_v<Enum, ClientPhase>) return client_phase_from_wire(text);
}

// Accepts the plain string "rate_limited" and also the one-member object forms
// {"rate_limited":null} and {"rate_limited":{}}. The writer produces only the string.
template <class Enum>
requires std::is_enum_v<Enum> std::optional<ReadError> read_value(const json::Node& node, Enum& out) {
  std::string_view name;
  if (node.type == json::Node::Type::String) {
    name = node.string();
  } else if (node.type == json::Node::Type::Object && node.member_count() == 1) {
    const json::Node& content = node.value(0);
    // The names carry no data, so the member's value must be null or an empty object; anything
    // else is an error.
    const bool unit = content.type == json::Node::Type::Null ||
                      (content.type == json::Node::Type::Object && content.items.empty());
    if (!unit) return std::string("invalid type: expected a unit variant");
    name = node.key(0).string();
  } else {
    return fmt::format("invalid type: {}, expected a variant name", json::type_name(node));
  }
  auto value = enum_from_wire<Enum>(name);
  if (!value) return fmt::format("unknown variant `{}`", name);
  out = *value;
  return std::nullopt;
}

template <class R>
std::optional<ReadError> read_record(const json::Node& node, R& out);

// Elements go through read_record, so each may be an object or an array. The first bad element
// stops the read with out partly filled. Error text nests outward: a bad phase ends in "(field
// `phase`) (field `clients`)".
std::optional<ReadError> read_value(const json::Node& node, std::vector<ClientPresence>& out) {
  if (node.type != json::Node::Type::Array) {
    return fmt::format("invalid type: {}, expected a sequence", json::type_name(node));
  }
  out.clear();
  out.reserve(node.items.size());
  for (const json::Node& element : node.items) {
    ClientPresence presence;
    if (auto err = read_record(element, presence)) return err;
    out.push_back(presence);
  }
  return std::nullopt;
}

template <class R>
std::vector<std::string_view> field_names() {
  std::vector<std::string_view> names;
  each_field(R{}, [&](std::string_view name, const auto&) { names.push_back(name); });
  return names;
}

// Object form: members in any order, each field exactly once; `skip` is the index of the
// "type" member that has already been taken, or none.
template <class R>
std::optional<ReadError> read_record_members(const json::Node& node, std::optional<std::size_t> skip,
                                             R& out) {
  // Position in names equals position in the each_field walk, which lets the index found by name
  // select the field further down.
  const auto names = field_names<R>();
  std::vector<bool> seen(names.size(), false);
  for (std::size_t m = 0; m < node.member_count(); ++m) {
    // Without this, the tag of a top-level message would be refused as an unknown field. Nested
    // records pass no skip, so a "type" member inside them is an error.
    if (skip && *skip == m) continue;
    const std::string_view key = node.key(m).string();
    // names.size() serves as the "not found" mark, since valid positions stop one below it.
    std::size_t index = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == key) index = i;
    }
    if (index == names.size()) {
      if (names.empty()) return fmt::format("unknown field `{}`, there are no fields", key);
      return fmt::format("unknown field `{}`, expected one of {}", key, expected_list(names));
    }
    // A repeated member is refused instead of letting the later value overwrite the earlier one.
    if (seen[index]) return fmt::format("duplicate field `{}`", key);
    seen[index] = true;
    std::optional<ReadError> err;
    std::size_t i = 0;
    // Fields have different C++ types and cannot be indexed at run time, so the whole record is
    // walked and only the visit whose count equals index reads the value.
    each_field_mut(out, [&](std::string_view, auto& field) {
      if (i++ == index) err = read_value(node.value(m), field);
    });
    if (err) return fmt::format("{} (field `{}`)", *err, key);
  }
  // Every field is required, so a struct default never stands in for an absent member: a host_open
  // without allow_input fails even though the struct starts it as false. The first absent field in
  // declaration order is reported.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!seen[i]) return fmt::format("missing field `{}`", names[i]);
  }
  return std::nullopt;
}

// Produces wording such as "struct ErrorFields with 1 element", with a plural ending for any other
// count.
template <class R>
std::string struct_expectation() {
  const std::size_t n = field_count<R>();
  return fmt::format("struct {} with {} element{}", record_name<R>(), n, n == 1 ? "" : "s");
}

// Array form: exactly the record's fields, in order, starting at `first`.
template <class R>
std::optional<ReadError> read_record_elements(const json::Node& node, std::size_t first, R& out) {
  const std::size_t n = field_count<R>();
  // Needs at least first elements, or the unsigned subtraction would wrap; the callers pass 0, or
  // 1 after checking that the array is not empty. For ["error","rate_limited"] with first 1, given
  // is 1, matching the single field of ErrorFields.
  const std::size_t given = node.items.size() - first;
  if (given < n) return fmt::format("invalid length {}, expected {}", given, struct_expectation<R>());
  if (given > n) return fmt::format("trailing elements: expected {} elements in sequence", n);
  std::optional<ReadError> err;
  std::size_t i = first;
  each_field_mut(out, [&](std::string_view name, auto& field) {
    // The walk cannot be broken off, so later visits return at once and the first error is the one
    // kept.
    if (err) return;
    if (auto e = read_value(node.items[i++], field)) err = fmt::format("{} (field `{}`)", *e, name);
  });
  return err;
}

// Reads a nested record, which has no tag. Top-level messages call the two helpers directly
// because they must step over the kind.
template <class R>
std::optional<ReadError> read_record(const json::Node& node, R& out) {
  if (node.type == json::Node::Type::Object) return read_record_members(node, std::nullopt, out);
  if (node.type == json::Node::Type::Array) return read_record_elements(node, 0, out);
  return fmt::format("invalid type: {}, expected struct {}", json::type_name(node), record_name<R>());
}

// Returns the position in kKindNames, which is also the variant index. err is set only when
// nullopt is returned.
std::optional<std::size_t> kind_index(const json::Node& node, ReadError& err) {
  if (node.type != json::Node::Type::String) {
    err = fmt::format("invalid type: {}, expected variant identifier", json::type_name(node));
    return std::nullopt;
  }
  const std::string_view name = node.string();
  for (std::size_t i = 0; i < kKindNames.size(); ++i) {
    if (kKindNames[i] == name) return i;
  }
  err = fmt::format("unknown variant `{}`, expected one of {}", name, expected_list(kKindNames));
  return std::nullopt;
}

// Selects the alternative by position and value-initialises it, so its fields start at their
// defaults.
template <std::size_t I>
ControlWireV1 make_kind() {
  return ControlWireV1(std::in_place_index<I>);
}

// Turns a run-time index into a compile-time one: the fold tests every position and assigns only
// at the match, so index 18 yields control::Error. An index outside the variant would leave the
// default first alternative, BridgeOpen, so callers pass only results of kind_index.
ControlWireV1 make_kind_at(std::size_t index) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    ControlWireV1 out;
    ((index == I ? (out = make_kind<I>(), 0) : 0), ...);
    return out;
  }
  (std::make_index_sequence<std::variant_size_v<ControlWireV1>>{});
}

ControlCodecError malformed(std::string message) {
  return ControlCodecError{ControlCodecError::Kind::MalformedMessage, std::move(message)};
}

}  // namespace

// Counts list entries, not distinct client ids, so a repeated id counts each time. An empty list
// gives 0.
std::uint64_t active_client_count(const PresenceChangedFields& presence) {
  return static_cast<std::uint64_t>(std::ranges::count_if(
      presence.clients, [](const ClientPresence& client) { return client.phase == ClientPhase::Active; }));
}

std::string_view control_kind_name(const ControlWireV1& message) { return kKindNames[message.index()]; }

std::string ControlCodecError::text() const {
  if (kind == Kind::MessageTooLarge) return "control message exceeds the protocol limit";
  return message;
}

expected<std::string, ControlCodecError> write_control_message(const ControlWireV1& message) {
  // Built in a wiping buffer: growing it must not leave copies of token texts behind.
  WipedString out;
  out.reserve(128);
  out += "{\"type\":";
  append_json_string(out, control_kind_name(message));
  // Each kind derives from its record, so the each_field overload for that base is chosen. Passing
  // false puts a comma between "type" and the first field.
  std::visit([&](const auto& kind) { append_record_object(out, kind, false); }, message);
  out.push_back('}');
  // The size is known only once the text is complete. Exactly 65536 bytes is still allowed; one
  // more fails and the text is dropped.
  if (out.size() > kMaxControlMessageBytes) {
    return fail(ControlCodecError{ControlCodecError::Kind::MessageTooLarge, {}});
  }
  return std::string(out.data(), out.size());
}

expected<ControlWireV1, ControlCodecError> parse_control_message(std::string_view payload) {
  // Checked before parsing, so an oversized payload costs no parsing work or memory.
  if (payload.size() > kMaxControlMessageBytes) {
    return fail(ControlCodecError{ControlCodecError::Kind::MessageTooLarge, {}});
  }
  auto root = json::parse(payload, kMaxDepth);
  if (!root) return fail(malformed(root.error()));
  const json::Node& node = *root;

  ReadError err;
  std::optional<std::size_t> kind;
  // Kept as an optional because 0 is a valid position, namely when "type" comes first.
  std::optional<std::size_t> type_member;
  if (node.type == json::Node::Type::Object) {
    // "type" may stand anywhere among the members, and the scan goes on after finding it so that a
    // second one is detected.
    for (std::size_t m = 0; m < node.member_count(); ++m) {
      if (node.key(m).string() != "type") continue;
      if (type_member) return fail(malformed("duplicate field `type`"));
      type_member = m;
      kind = kind_index(node.value(m), err);
      if (!kind) return fail(malformed(err));
    }
    if (!kind) return fail(malformed("missing field `type`"));
  } else if (node.type == json::Node::Type::Array) {
    // This check also guarantees the element that holds the kind, which the later read starting at
    // 1 depends on.
    if (node.items.empty()) {
      return fail(malformed("invalid length 0, expected internally tagged enum ControlWireV1"));
    }
    kind = kind_index(node.items[0], err);
    if (!kind) return fail(malformed(err));
  } else {
    return fail(malformed(fmt::format("invalid type: {}, expected internally tagged enum ControlWireV1",
                                      json::type_name(node))));
  }

  ControlWireV1 message = make_kind_at(*kind);
  std::optional<ReadError> record_error;
  std::visit(
      [&](auto& kind_record) {
        using Fields = typename std::remove_cvref_t<decltype(kind_record)>::fields_type;
        // Binding to the base record makes the readers work with the record type itself.
        // record_name compares exact types, so a control::Join passed as such would be reported as
        // "EmptyFields".
        Fields& fields = kind_record;
        record_error = node.type == json::Node::Type::Object ? read_record_members(node, type_member, fields)
                                                             : read_record_elements(node, 1, fields);
      },
      message);
  // The partly filled message is discarded here, so callers never receive one with only some
  // fields read.
  if (record_error) return fail(malformed(std::move(*record_error)));
  return message;
}

}  // namespace velbrin::relay
