/*
 * Turns NativeCommandEvent into JSON and back as one object whose "kind" member selects the
 * alternative. Static tables describe the members of each alternative that has some, the accepted
 * tags, and how each alternative is read. Reading passes from the free functions to
 * Json<NativeCommandEvent>, which hands the tag and variant tables to a shared reader; writing
 * visits the active alternative and passes on its index and member table. The tags, the variant's
 * alternatives and kVariants are tied together only by position, so they must change together.
 */
#include "manager_records/native_command_event.h"

#include "manager_records/variant_tags.h"

namespace velbrin::manager_json {

namespace nc = manager::native_command;
using manager::NativeCommandEvent;

namespace {
// The JSON key is spelled apart from the member pointer, so renaming the C++ member does not
// change the stored key.
constexpr FieldDef<nc::ChildSpawned> kChildFields[] = {field<&nc::ChildSpawned::pid>("pid")};
// UnknownKeys::reject makes a member outside the field list an error. The element count in the
// second text is written by hand and has to follow the field array.
constexpr RecordDef<nc::ChildSpawned> kChildDef{
    "struct variant NativeCommandEvent::ChildSpawned",
    "struct variant NativeCommandEvent::ChildSpawned with 1 element", expect::kStructVariant,
    UnknownKeys::reject, kChildFields};
constexpr FieldDef<nc::Uncertain> kUncertainFields[] = {field<&nc::Uncertain::reason>("reason")};
constexpr RecordDef<nc::Uncertain> kUncertainDef{
    "struct variant NativeCommandEvent::Uncertain",
    "struct variant NativeCommandEvent::Uncertain with 1 element", expect::kStructVariant,
    UnknownKeys::reject, kUncertainFields};
constexpr FieldDef<nc::SessionBound> kBoundFields[] = {field<&nc::SessionBound::session_id>("session_id")};
constexpr RecordDef<nc::SessionBound> kBoundDef{
    "struct variant NativeCommandEvent::SessionBound",
    "struct variant NativeCommandEvent::SessionBound with 1 element", expect::kStructVariant,
    UnknownKeys::reject, kBoundFields};
// The only event here with two members, hence "2 elements" in the definition below.
constexpr FieldDef<nc::Result> kResultFields[] = {field<&nc::Result::report>("report"),
                                                  field<&nc::Result::is_error>("is_error")};
constexpr RecordDef<nc::Result> kResultDef{"struct variant NativeCommandEvent::Result",
                                           "struct variant NativeCommandEvent::Result with 2 elements",
                                           expect::kStructVariant, UnknownKeys::reject, kResultFields};
constexpr FieldDef<nc::Failed> kFailedFields[] = {field<&nc::Failed::reason>("reason")};
constexpr RecordDef<nc::Failed> kFailedDef{"struct variant NativeCommandEvent::Failed",
                                           "struct variant NativeCommandEvent::Failed with 1 element",
                                           expect::kStructVariant, UnknownKeys::reject, kFailedFields};
// The member is an optional integer, so this field also has to cover an exit for which no code is
// known.
constexpr FieldDef<nc::Exited> kExitedFields[] = {field<&nc::Exited::code>("code")};
constexpr RecordDef<nc::Exited> kExitedDef{"struct variant NativeCommandEvent::Exited",
                                           "struct variant NativeCommandEvent::Exited with 1 element",
                                           expect::kStructVariant, UnknownKeys::reject, kExitedFields};

// Two lookups are supplied, one for a tag seen as bytes and one for a tag held as content. Both
// must give the same index for a tag, or the two read paths would disagree.
constexpr InternalTagDef kTagDef{
    "kind", "internally tagged enum NativeCommandEvent", manager::kNativeCommandEventTags,
    manager::native_command_event_kind_from_bytes, manager::native_command_event_kind_from_content};
// Entries carry no tag, so position is the link: entry 1 is ChildSpawned because tag 1 is
// "child_spawned". Swapping two entries would pair a tag with the wrong alternative. Alternatives
// with members use the struct form, the others the unit form.
constexpr InternalVariantDef<NativeCommandEvent> kVariants[] = {
    internal_unit_variant<NativeCommandEvent, nc::BeginLaunchPrompt>(),
    internal_struct_variant<NativeCommandEvent, nc::ChildSpawned>(),
    internal_unit_variant<NativeCommandEvent, nc::BeginWrite>(),
    internal_unit_variant<NativeCommandEvent, nc::Written>(),
    internal_struct_variant<NativeCommandEvent, nc::Uncertain>(),
    internal_struct_variant<NativeCommandEvent, nc::SessionBound>(),
    internal_unit_variant<NativeCommandEvent, nc::Started>(),
    internal_struct_variant<NativeCommandEvent, nc::Result>(),
    internal_struct_variant<NativeCommandEvent, nc::Failed>(),
    internal_struct_variant<NativeCommandEvent, nc::Exited>(),
};

// Picks the member table for an alternative at compile time. The four alternatives without members
// get nullptr. A new alternative with members needs its own branch, since it would otherwise fall
// through to nullptr and still compile.
template <class R>
const RecordDef<R>* members_of() {
  // Must be if constexpr: each table has a different type, and only the discarding of untaken
  // branches lets a single return type hold.
  if constexpr (std::is_same_v<R, nc::ChildSpawned>)
    return &kChildDef;
  else if constexpr (std::is_same_v<R, nc::Uncertain>)
    return &kUncertainDef;
  else if constexpr (std::is_same_v<R, nc::SessionBound>)
    return &kBoundDef;
  else if constexpr (std::is_same_v<R, nc::Result>)
    return &kResultDef;
  else if constexpr (std::is_same_v<R, nc::Failed>)
    return &kFailedDef;
  else if constexpr (std::is_same_v<R, nc::Exited>)
    return &kExitedDef;
  else
    return nullptr;
}
}  // namespace

// Builds each struct's codec from its table, so a struct can also be read or written by itself,
// without the "kind" tag being part of its field list.
VELBRIN_JSON_RECORD_CODEC(nc::ChildSpawned, kChildDef)
VELBRIN_JSON_RECORD_CODEC(nc::Uncertain, kUncertainDef)
VELBRIN_JSON_RECORD_CODEC(nc::SessionBound, kBoundDef)
VELBRIN_JSON_RECORD_CODEC(nc::Result, kResultDef)
VELBRIN_JSON_RECORD_CODEC(nc::Failed, kFailedDef)
VELBRIN_JSON_RECORD_CODEC(nc::Exited, kExitedDef)

ReadResult<NativeCommandEvent> Json<NativeCommandEvent>::read(TextReader& reader) {
  return read_internal_enum<NativeCommandEvent>(reader, kTagDef, kVariants);
}
ReadResult<NativeCommandEvent> Json<NativeCommandEvent>::read_content(Value& value) {
  // Uses the same two tables as read, which keeps the accepted tags and members equal on both
  // paths.
  return read_internal_enum_content<NativeCommandEvent>(value, kTagDef, kVariants);
}
WriteResult Json<NativeCommandEvent>::write(JsonWriter& writer, const NativeCommandEvent& event) {
  // The decay strips const and the reference from the visited type. Without it R would be a const
  // reference, no test in members_of would match, and every alternative would get nullptr.
  return std::visit(
      [&](const auto& variant) {
        using R = std::decay_t<decltype(variant)>;
        // The index stands for the tag: a Result has index 7, and kNativeCommandEventTags[7] is
        // "result".
        return write_internal_variant(writer, kTagDef, event.index(), variant, members_of<R>());
      },
      event);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<NativeCommandEvent> read_native_command_event(TextReader& reader) {
  return Json<NativeCommandEvent>::read(reader);
}
ReadResult<NativeCommandEvent> read_native_command_event_content(Value& value) {
  return Json<NativeCommandEvent>::read_content(value);
}
ReadResult<std::size_t> native_command_event_kind_from_str(std::string_view tag) {
  // Gives the position in the tag array, so "written" yields 3, which is also the index of Written
  // in the variant.
  return match_variant(tag, kNativeCommandEventTags);
}
WriteResult json_write_native_command_event_field(JsonWriter& writer, const NativeCommandEvent& event) {
  // The key has to come before its value, and a failure here returns before any of the event is
  // written. The caller must already have an object open.
  if (auto r = writer.key("event"); !r) return r;
  return Json<NativeCommandEvent>::write(writer, event);
}

}  // namespace velbrin::manager
