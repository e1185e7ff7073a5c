/*
 * Turns control stamps, native input events and Claude turn events into JSON and back. Both event
 * types are written as an object with one member, whose name is the alternative and whose value is
 * the body, unlike an event that keeps its tag among its other members. Each body has a field
 * table and a record definition; an EnumDef then joins the names with the body readers by
 * position. The Json members use these tables, and the free functions at the end forward to them,
 * adding the member key where a caller is writing a larger object.
 */
#include "manager_records/native_input.h"

namespace velbrin::manager_json {

namespace ct = manager::claude_turn;
namespace ni = manager::native_input;
using manager::ClaudeTurnEvent;
using manager::ControlStamp;
using manager::NativeInputEvent;

namespace {
// Both keys are nested one level down wherever a stamp is part of an event, under that event's
// "control" key.
constexpr FieldDef<ControlStamp> kStampFields[] = {
    field<&ControlStamp::controller_id>("controller_id"),
    field<&ControlStamp::generation>("generation"),
};
// UnknownKeys::skip lets a stamp with extra members still be read; those members are dropped and
// do not come back when it is written.
constexpr RecordDef<ControlStamp> kStampDef{"struct ControlStamp", "struct ControlStamp with 2 elements",
                                            "struct ControlStamp", UnknownKeys::skip, kStampFields};

// Gives every event body the same expectation text and the same tolerance of unknown keys. R is
// named at each call because deduction does not see through the conversion from array to span. The
// definition refers to the field array through that span, so the array must have static storage.
template <class R>
constexpr RecordDef<R> body_def(std::string_view type, std::string_view length,
                                std::span<const FieldDef<R>> fields) {
  return RecordDef<R>{type, length, expect::kStructVariant, UnknownKeys::skip, fields};
}

// The "control" value is itself a record, read through the codec of ControlStamp, so a body looks
// like {"control":{"controller_id":"a","generation":2},"readiness_evidence":"b"}.
constexpr FieldDef<ni::Begin> kBeginFields[] = {field<&ni::Begin::control>("control"),
                                                field<&ni::Begin::readiness_evidence>("readiness_evidence")};
constexpr auto kBeginDef =
    body_def<ni::Begin>("struct variant NativeInputEvent::Begin",
                        "struct variant NativeInputEvent::Begin with 2 elements", kBeginFields);
constexpr FieldDef<ni::Written> kWrittenFields[] = {field<&ni::Written::control>("control")};
constexpr auto kWrittenDef =
    body_def<ni::Written>("struct variant NativeInputEvent::Written",
                          "struct variant NativeInputEvent::Written with 1 element", kWrittenFields);
// Here the text is stored under "evidence", while Begin uses "readiness_evidence"; the two keys
// are not interchangeable.
constexpr FieldDef<ni::Consumed> kConsumedFields[] = {field<&ni::Consumed::control>("control"),
                                                      field<&ni::Consumed::evidence>("evidence")};
constexpr auto kConsumedDef =
    body_def<ni::Consumed>("struct variant NativeInputEvent::Consumed",
                           "struct variant NativeInputEvent::Consumed with 2 elements", kConsumedFields);
constexpr FieldDef<ni::BeginSubmit> kBeginSubmitFields[] = {field<&ni::BeginSubmit::control>("control")};
constexpr auto kBeginSubmitDef = body_def<ni::BeginSubmit>(
    "struct variant NativeInputEvent::BeginSubmit",
    "struct variant NativeInputEvent::BeginSubmit with 1 element", kBeginSubmitFields);
constexpr FieldDef<ni::Submitted> kSubmittedFields[] = {field<&ni::Submitted::control>("control")};
constexpr auto kSubmittedDef =
    body_def<ni::Submitted>("struct variant NativeInputEvent::Submitted",
                            "struct variant NativeInputEvent::Submitted with 1 element", kSubmittedFields);
// The only input event without a "control" field, so a reader of events cannot count on finding a
// stamp in each.
constexpr FieldDef<ni::Uncertain> kUncertainFields[] = {field<&ni::Uncertain::reason>("reason")};
constexpr auto kUncertainDef =
    body_def<ni::Uncertain>("struct variant NativeInputEvent::Uncertain",
                            "struct variant NativeInputEvent::Uncertain with 1 element", kUncertainFields);

// Must follow the order of kNativeInputEventNames, since read_native_input_event_body uses an
// index into the names to pick an entry here. With two entries swapped, a body would be read as
// the wrong type.
constexpr VariantDef<NativeInputEvent> kInputVariants[] = {
    struct_variant<NativeInputEvent, ni::Begin>(),     struct_variant<NativeInputEvent, ni::Written>(),
    struct_variant<NativeInputEvent, ni::Consumed>(),  struct_variant<NativeInputEvent, ni::BeginSubmit>(),
    struct_variant<NativeInputEvent, ni::Submitted>(), struct_variant<NativeInputEvent, ni::Uncertain>(),
};
// Pairs names and readers by position, so both arrays need the same length and order.
constexpr EnumDef<NativeInputEvent> kInputDef{manager::kNativeInputEventNames, kInputVariants};

constexpr FieldDef<ct::PromptSubmitted> kPromptFields[] = {field<&ct::PromptSubmitted::control>("control"),
                                                           field<&ct::PromptSubmitted::prompt>("prompt")};
constexpr auto kPromptDef = body_def<ct::PromptSubmitted>(
    "struct variant ClaudeTurnEvent::PromptSubmitted",
    "struct variant ClaudeTurnEvent::PromptSubmitted with 2 elements", kPromptFields);
// The flag is stored as "stop_hook_active", next to the stamp.
constexpr FieldDef<ct::StopHook> kStopFields[] = {field<&ct::StopHook::control>("control"),
                                                  field<&ct::StopHook::stop_hook_active>("stop_hook_active")};
constexpr auto kStopDef =
    body_def<ct::StopHook>("struct variant ClaudeTurnEvent::StopHook",
                           "struct variant ClaudeTurnEvent::StopHook with 2 elements", kStopFields);

// Same rule as for the input events: entry 0 belongs to "PromptSubmitted" and entry 1 to
// "StopHook".
constexpr VariantDef<ClaudeTurnEvent> kTurnVariants[] = {
    struct_variant<ClaudeTurnEvent, ct::PromptSubmitted>(),
    struct_variant<ClaudeTurnEvent, ct::StopHook>(),
};
constexpr EnumDef<ClaudeTurnEvent> kTurnDef{manager::kClaudeTurnEventNames, kTurnVariants};
}  // namespace

// The codecs of the bodies are needed by the variant writer below, which calls Json<R>::write for
// whichever alternative is active.
VELBRIN_JSON_RECORD_CODEC(ControlStamp, kStampDef)
VELBRIN_JSON_RECORD_CODEC(ni::Begin, kBeginDef)
VELBRIN_JSON_RECORD_CODEC(ni::Written, kWrittenDef)
VELBRIN_JSON_RECORD_CODEC(ni::Consumed, kConsumedDef)
VELBRIN_JSON_RECORD_CODEC(ni::BeginSubmit, kBeginSubmitDef)
VELBRIN_JSON_RECORD_CODEC(ni::Submitted, kSubmittedDef)
VELBRIN_JSON_RECORD_CODEC(ni::Uncertain, kUncertainDef)
VELBRIN_JSON_RECORD_CODEC(ct::PromptSubmitted, kPromptDef)
VELBRIN_JSON_RECORD_CODEC(ct::StopHook, kStopDef)

ReadResult<NativeInputEvent> Json<NativeInputEvent>::read(TextReader& reader) {
  // The table carries names and readers together, so no separate tag definition is passed.
  return read_external_enum(reader, kInputDef);
}
ReadResult<NativeInputEvent> Json<NativeInputEvent>::read_content(Value& value) {
  return read_external_enum_content(value, kInputDef);
}
WriteResult Json<NativeInputEvent>::write(JsonWriter& writer, const NativeInputEvent& event) {
  // The active index selects the name: a Consumed event has index 2 and is written under
  // "Consumed".
  const std::string_view name = manager::kNativeInputEventNames[event.index()];
  // The return type is spelled out so that the lambda gives the same type for each alternative, as
  // std::visit requires.
  return std::visit(
      [&](const auto& body) -> WriteResult {
        using R = std::decay_t<decltype(body)>;
        // Produces the one-member form, for example {"Written":{"control":{...}}}. A failing step
        // returns at once, so the object may be left unclosed and the output so far is not
        // complete JSON.
        if (auto r = writer.begin_object(); !r) return r;
        if (auto r = writer.key(name); !r) return r;
        // Writes the body as the value of the key just written; the outer object can be closed
        // only after this.
        if (auto r = Json<R>::write(writer, body); !r) return r;
        return writer.end_object();
      },
      event);
}

ReadResult<ClaudeTurnEvent> Json<ClaudeTurnEvent>::read(TextReader& reader) {
  return read_external_enum(reader, kTurnDef);
}
ReadResult<ClaudeTurnEvent> Json<ClaudeTurnEvent>::read_content(Value& value) {
  return read_external_enum_content(value, kTurnDef);
}
WriteResult Json<ClaudeTurnEvent>::write(JsonWriter& writer, const ClaudeTurnEvent& event) {
  // Tests for one alternative and takes the other as given, which holds while the variant has
  // exactly two. A third would need its own branch, because std::get below throws
  // std::bad_variant_access for it.
  if (const auto* prompt = std::get_if<ct::PromptSubmitted>(&event)) {
    // The name is a literal here, so it has to stay equal to the entry in kClaudeTurnEventNames
    // that the reader uses.
    return write_struct_variant(writer, "PromptSubmitted", *prompt, kPromptDef);
  }
  return write_struct_variant(writer, "StopHook", std::get<ct::StopHook>(event), kStopDef);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<ControlStamp> read_control_stamp(TextReader& reader) { return Json<ControlStamp>::read(reader); }
ReadResult<ControlStamp> read_control_stamp_content(Value& value) {
  return Json<ControlStamp>::read_content(value);
}
WriteResult json_write_control_stamp(JsonWriter& writer, const ControlStamp& stamp) {
  // Writes a member and not a whole object, so the caller must have an object open. If the key
  // fails, the stamp is not attempted.
  if (auto r = writer.key("control"); !r) return r;
  return Json<ControlStamp>::write(writer, stamp);
}

ReadResult<NativeInputEvent> read_native_input_event(TextReader& reader) {
  return Json<NativeInputEvent>::read(reader);
}
ReadResult<NativeInputEvent> read_native_input_event_content(Value& value) {
  return Json<NativeInputEvent>::read_content(value);
}
ReadResult<NativeInputEvent> read_native_input_event_body(TextReader& reader) {
  // Finds the alternative from its name and yields its position, so "Submitted" gives 4. The
  // reader must already be past the opening brace.
  auto index = read_external_name(reader, kNativeInputEventNames);
  // The error is moved into a new result because a result holding an index is a different type
  // from one holding an event.
  if (!index) return fail(std::move(index.error()));
  // The position picks the matching body reader, here entry 4 for "Submitted". No closing brace is
  // consumed by this function itself.
  return kInputVariants[*index].read(reader);
}
WriteResult json_write_native_input_event(JsonWriter& writer, const NativeInputEvent& event) {
  if (auto r = writer.key("event"); !r) return r;
  return Json<NativeInputEvent>::write(writer, event);
}

ReadResult<ClaudeTurnEvent> read_claude_turn_event(TextReader& reader) {
  return Json<ClaudeTurnEvent>::read(reader);
}
ReadResult<ClaudeTurnEvent> read_claude_turn_event_content(Value& value) {
  return Json<ClaudeTurnEvent>::read_content(value);
}
WriteResult json_write_claude_turn_event(JsonWriter& writer, const ClaudeTurnEvent& event) {
  // The key is the same one json_write_native_input_event uses, so calling both within one object
  // would give it a duplicate key.
  if (auto r = writer.key("event"); !r) return r;
  return Json<ClaudeTurnEvent>::write(writer, event);
}

}  // namespace velbrin::manager
