/*
 * Maps ledger decisions, changes and message events to and from JSON. Records are described by
 * field tables, and the two variants by a table of alternatives paired with a list of names.
 * Reading turns a name into an index and uses the table entry at that index; writing goes the
 * other way, from the index of the held alternative to its name. Name list, table and std::variant
 * must therefore keep the same order. Alternatives that wrap one unnamed value go through
 * NewtypeJson, which adds no JSON level of its own.
 */
#include "manager_records/ledger_records.h"

namespace velbrin::manager_json {

namespace ch = manager::change;
namespace me = manager::message_event;
using manager::Change;
using manager::DecisionRequest;
using manager::LedgerSnapshot;
using manager::MessageDraft;
using manager::MessageEvent;

namespace {

// The content of a variant that carries one unnamed value.
template <class W, class Inner, Inner W::*Member>
struct NewtypeJson {
  // Reads the inner value as if the wrapper were not there and passes its error on unchanged. The
  // wrapper is built empty and then filled, so W must be default constructible.
  static ReadResult<W> read(TextReader& reader) {
    auto inner = Json<Inner>::read(reader);
    if (!inner) return fail(std::move(inner.error()));
    W wrapped;
    wrapped.*Member = std::move(*inner);
    return wrapped;
  }
  // Same steps for a buffered value, so both routes accept the same shape of content.
  static ReadResult<W> read_content(Value& value) {
    auto inner = Json<Inner>::read_content(value);
    if (!inner) return fail(std::move(inner.error()));
    W wrapped;
    wrapped.*Member = std::move(*inner);
    return wrapped;
  }
  // Only the inner value is written; the tag around it comes from write_tagged. A Message change
  // holding an Append therefore becomes {"Message":{"Append":{...}}}, with the draft's own keys
  // innermost.
  static WriteResult write(JsonWriter& writer, const W& wrapped) {
    return Json<Inner>::write(writer, wrapped.*Member);
  }
};

constexpr FieldDef<MessageDraft> kDraftFields[] = {
    field<&MessageDraft::id>("id"),
    field<&MessageDraft::attribution>("attribution"),
    field<&MessageDraft::direction>("direction"),
    field<&MessageDraft::kind>("kind"),
    field<&MessageDraft::body>("body"),
};
// Unknown keys are skipped here and in DecisionRequest, whereas LedgerSnapshot rejects them. Data
// with extra members thus still reads at these two levels, but not at the top level of the
// snapshot.
constexpr RecordDef<MessageDraft> kDraftDef{"struct MessageDraft", "struct MessageDraft with 5 elements",
                                            "struct MessageDraft", UnknownKeys::skip, kDraftFields};

// The first three entries wrap a single value and ResolveInbox has named members. The kind chosen
// here decides how the content is read, so it must agree with the codec of the type.
constexpr VariantDef<MessageEvent> kEventVariants[] = {
    newtype_variant<MessageEvent, me::Append>(),
    newtype_variant<MessageEvent, me::AcknowledgeReceipt>(),
    newtype_variant<MessageEvent, me::AcknowledgeProcessing>(),
    struct_variant<MessageEvent, me::ResolveInbox>(),
};
constexpr EnumDef<MessageEvent> kEventDef{manager::kMessageEventNames, kEventVariants};

// Entry i belongs to kChangeNames[i] and to alternative i of Change. "PrepareRun", for example, is
// index 10 in all three; an entry inserted in only one list would shift each later change onto a
// wrong name.
constexpr VariantDef<Change> kChangeVariants[] = {
    struct_variant<Change, ch::PrepareCommandRun>(),
    struct_variant<Change, ch::NativeCommand>(),
    struct_variant<Change, ch::BeginManagerSession>(),
    struct_variant<Change, ch::RecordManagerSessionChild>(),
    struct_variant<Change, ch::ObserveManagerSessionBinding>(),
    struct_variant<Change, ch::ObserveManagerSessionExit>(),
    struct_variant<Change, ch::CreateGoal>(),
    struct_variant<Change, ch::CreateTask>(),
    struct_variant<Change, ch::ReviseTask>(),
    struct_variant<Change, ch::ReviseTaskDependencies>(),
    newtype_variant<Change, ch::PrepareRun>(),
    newtype_variant<Change, ch::PrepareOwnedLocalRun>(),
    struct_variant<Change, ch::PrepareReceiptAwareLocalRun>(),
    struct_variant<Change, ch::RetireUnattemptedRun>(),
    struct_variant<Change, ch::BindLocalDirectory>(),
    struct_variant<Change, ch::RegisterReceiptLocation>(),
    struct_variant<Change, ch::ConfirmReceiptLocation>(),
    struct_variant<Change, ch::BeginNativeLaunch>(),
    struct_variant<Change, ch::RecordDelivery>(),
    struct_variant<Change, ch::NativeInput>(),
    struct_variant<Change, ch::ObserveClaudeTurn>(),
    newtype_variant<Change, ch::Message>(),
    struct_variant<Change, ch::Started>(),
    struct_variant<Change, ch::Report>(),
    struct_variant<Change, ch::ConfirmStopped>(),
    struct_variant<Change, ch::AcceptTask>(),
};
constexpr EnumDef<Change> kChangeDef{manager::kChangeNames, kChangeVariants};

constexpr FieldDef<DecisionRequest> kDecisionFields[] = {
    field<&DecisionRequest::source_event>("source_event"),
    field<&DecisionRequest::operation_id>("operation_id"),
    field<&DecisionRequest::expected_revision>("expected_revision"),
    field<&DecisionRequest::rationale>("rationale"),
    field<&DecisionRequest::changes>("changes"),
};
constexpr RecordDef<DecisionRequest> kDecisionDef{
    "struct DecisionRequest", "struct DecisionRequest with 5 elements", "struct DecisionRequest",
    UnknownKeys::skip, kDecisionFields};

constexpr FieldDef<LedgerSnapshot> kSnapshotFields[] = {
    field<&LedgerSnapshot::version>("version"),
    field<&LedgerSnapshot::decisions>("decisions"),
};
// The strictest of the records here: a key other than "version" and "decisions" makes the whole
// snapshot fail to read.
constexpr RecordDef<LedgerSnapshot> kSnapshotDef{
    "struct LedgerSnapshot", "struct LedgerSnapshot with 2 elements", "struct LedgerSnapshot",
    UnknownKeys::reject, kSnapshotFields};

// Writes {"<name>":<content>} for one variant of an externally tagged enumeration.
template <class E>
WriteResult write_tagged(JsonWriter& writer, std::span<const std::string_view> names, const E& value) {
  // std::visit supplies the static type, which selects the codec, while value.index() supplies the
  // name. The two agree only as long as names follows the order of the alternatives.
  return std::visit(
      [&](const auto& variant) -> WriteResult {
        using V = std::decay_t<decltype(variant)>;
        // Each step stops at the first failure and returns it. What was written before stays in
        // the writer, so after an error the output is incomplete JSON.
        if (auto r = writer.begin_object(); !r) return r;
        if (auto r = writer.key(names[value.index()]); !r) return r;
        if (auto r = Json<V>::write(writer, variant); !r) return r;
        return writer.end_object();
      },
      value);
}

}  // namespace

VELBRIN_JSON_RECORD_CODEC(MessageDraft, kDraftDef)

#define VELBRIN_NEWTYPE_CODEC(Type, Inner, member)                   \
  ReadResult<Type> Json<Type>::read(TextReader& reader) {            \
    return NewtypeJson<Type, Inner, member>::read(reader);           \
  }                                                                  \
  ReadResult<Type> Json<Type>::read_content(Value& value) {          \
    return NewtypeJson<Type, Inner, member>::read_content(value);    \
  }                                                                  \
  WriteResult Json<Type>::write(JsonWriter& writer, const Type& v) { \
    return NewtypeJson<Type, Inner, member>::write(writer, v);       \
  }

VELBRIN_NEWTYPE_CODEC(me::Append, MessageDraft, &me::Append::draft)
VELBRIN_NEWTYPE_CODEC(me::AcknowledgeReceipt, manager::MessageRef, &me::AcknowledgeReceipt::message)
VELBRIN_NEWTYPE_CODEC(me::AcknowledgeProcessing, manager::MessageRef, &me::AcknowledgeProcessing::message)
VELBRIN_NEWTYPE_CODEC(ch::PrepareRun, manager::RunRequest, &ch::PrepareRun::request)
VELBRIN_NEWTYPE_CODEC(ch::PrepareOwnedLocalRun, manager::RunRequest, &ch::PrepareOwnedLocalRun::request)
VELBRIN_NEWTYPE_CODEC(ch::Message, MessageEvent, &ch::Message::event)

#undef VELBRIN_NEWTYPE_CODEC

VELBRIN_JSON_RECORD_CODEC(DecisionRequest, kDecisionDef)
VELBRIN_JSON_RECORD_CODEC(LedgerSnapshot, kSnapshotDef)

ReadResult<MessageEvent> Json<MessageEvent>::read(TextReader& reader) {
  // Text and buffered reads share kEventDef, so a new event needs its table entry and name only
  // once.
  return read_external_enum(reader, kEventDef);
}
ReadResult<MessageEvent> Json<MessageEvent>::read_content(Value& value) {
  return read_external_enum_content(value, kEventDef);
}
WriteResult Json<MessageEvent>::write(JsonWriter& writer, const MessageEvent& event) {
  return write_tagged(writer, manager::kMessageEventNames, event);
}

ReadResult<Change> Json<Change>::read(TextReader& reader) { return read_external_enum(reader, kChangeDef); }
ReadResult<Change> Json<Change>::read_content(Value& value) {
  return read_external_enum_content(value, kChangeDef);
}
// Produces the complete object with both braces, whereas read_change expects the opening brace to
// be consumed already; the two are not mirror images.
WriteResult Json<Change>::write(JsonWriter& writer, const Change& change) {
  return write_tagged(writer, manager::kChangeNames, change);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<Change> read_change(TextReader& reader) {
  // Yields the position of the name in kChangeNames; an unknown name ends the read here, before
  // its value is looked at.
  auto index = read_external_name(reader, kChangeNames);
  if (!index) return fail(std::move(index.error()));
  // The index is in range for the table because names and variants have the same 26 entries.
  return read_variant_data(reader, kChangeVariants[*index]);
}

ReadResult<Change> read_change_content(std::string_view name, Value* value) {
  // The name is checked before the value, so an unknown name is reported as such even when no
  // value came with it.
  auto index = match_variant(name, kChangeNames);
  if (!index) return fail(std::move(index.error()));
  const VariantDef<Change>& variant = kChangeVariants[*index];
  // A null pointer stands for a bare string such as "Started". No change is without content, so
  // this is an error, and its wording depends on whether the variant wraps one value or has named
  // members.
  if (!value) return fail(unit_variant_error(variant.shape == VariantShape::newtype));
  return variant.read_content(*value);
}

// Goes through the general vector codec.
ReadResult<std::vector<Change>> read_change_list(TextReader& reader) {
  return Json<std::vector<Change>>::read(reader);
}
ReadResult<std::vector<Change>> read_change_list_content(Value& value) {
  return Json<std::vector<Change>>::read_content(value);
}

WriteResult write_change(JsonWriter& writer, const Change& change) {
  return Json<Change>::write(writer, change);
}

}  // namespace velbrin::manager
