/*
 * Maps directory identities to and from JSON through constant tables that tie keys to struct
 * members. An identity is an object with two members, and its "object" member is an externally
 * tagged value whose single key, "Windows" or "Unix", tells which struct follows. The tables feed
 * the Json specializations, and the functions in the manager namespace only forward to those. Text
 * and buffered reads share the same tables, so a change to a key or a member affects both.
 */
#include "manager_records/directory_identity.h"

namespace velbrin::manager_json {

using manager::LocalDirectoryIdentity;
using manager::LocalDirectoryObject;
using manager::UnixDirectoryObject;
using manager::WindowsDirectoryObject;

namespace {
constexpr FieldDef<WindowsDirectoryObject> kWindowsFields[] = {
    field<&WindowsDirectoryObject::volume_serial_number>("volume_serial_number"),
    field<&WindowsDirectoryObject::file_id>("file_id"),
};
// Used twice: by the record codec of the struct itself and by the tagged write below. Unknown keys
// are rejected, so adding a key makes the data unreadable to code that still has the old table.
constexpr RecordDef<WindowsDirectoryObject> kWindowsDef{
    "struct variant LocalDirectoryObject::Windows",
    "struct variant LocalDirectoryObject::Windows with 2 elements", expect::kStructVariant,
    UnknownKeys::reject, kWindowsFields};

constexpr FieldDef<UnixDirectoryObject> kUnixFields[] = {
    field<&UnixDirectoryObject::device>("device"),
    field<&UnixDirectoryObject::inode>("inode"),
};
constexpr RecordDef<UnixDirectoryObject> kUnixDef{"struct variant LocalDirectoryObject::Unix",
                                                  "struct variant LocalDirectoryObject::Unix with 2 elements",
                                                  expect::kStructVariant, UnknownKeys::reject, kUnixFields};

// Entries pair by position with kLocalDirectoryObjectNames: 0 is "Windows" and 1 is "Unix".
// Swapping entries in one list alone would decode a device and inode under the wrong tag.
constexpr VariantDef<LocalDirectoryObject> kObjectVariants[] = {
    struct_variant<LocalDirectoryObject, WindowsDirectoryObject>(),
    struct_variant<LocalDirectoryObject, UnixDirectoryObject>(),
};
constexpr EnumDef<LocalDirectoryObject> kObjectDef{manager::kLocalDirectoryObjectNames, kObjectVariants};

constexpr FieldDef<LocalDirectoryIdentity> kIdentityFields[] = {
    field<&LocalDirectoryIdentity::canonical_at_claim>("canonical_at_claim"),
    field<&LocalDirectoryIdentity::object>("object"),
};
// The element count in the text is written by hand and must follow the number of entries in
// kIdentityFields.
constexpr RecordDef<LocalDirectoryIdentity> kIdentityDef{
    "struct LocalDirectoryIdentity", "struct LocalDirectoryIdentity with 2 elements",
    "struct LocalDirectoryIdentity", UnknownKeys::reject, kIdentityFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(WindowsDirectoryObject, kWindowsDef)
VELBRIN_JSON_RECORD_CODEC(UnixDirectoryObject, kUnixDef)
VELBRIN_JSON_RECORD_CODEC(LocalDirectoryIdentity, kIdentityDef)

ReadResult<LocalDirectoryObject> Json<LocalDirectoryObject>::read(TextReader& reader) {
  return read_external_enum(reader, kObjectDef);
}
ReadResult<LocalDirectoryObject> Json<LocalDirectoryObject>::read_content(Value& value) {
  return read_external_enum_content(value, kObjectDef);
}
// The tag comes from the alternative held, not from the platform the code runs on, so a Unix
// identity can be written on Windows and the other way round.
WriteResult Json<LocalDirectoryObject>::write(JsonWriter& writer, const LocalDirectoryObject& object) {
  if (const auto* windows = std::get_if<WindowsDirectoryObject>(&object)) {
    return write_struct_variant(writer, "Windows", *windows, kWindowsDef);
  }
  // Reached for whatever is not a Windows object. With two alternatives std::get succeeds here; a
  // third one would need its own branch, or std::get would throw.
  return write_struct_variant(writer, "Unix", std::get<UnixDirectoryObject>(object), kUnixDef);
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<LocalDirectoryIdentity> read_local_directory_identity(TextReader& reader) {
  return Json<LocalDirectoryIdentity>::read(reader);
}
ReadResult<LocalDirectoryIdentity> read_local_directory_identity_content(Value& value) {
  return Json<LocalDirectoryIdentity>::read_content(value);
}
ReadResult<LocalDirectoryObject> read_local_directory_object(TextReader& reader) {
  return Json<LocalDirectoryObject>::read(reader);
}
ReadResult<LocalDirectoryObject> read_local_directory_object_content(Value& value) {
  return Json<LocalDirectoryObject>::read_content(value);
}

WriteResult json_write_local_directory_identity(JsonWriter& writer, std::string_view key,
                                                const LocalDirectoryIdentity& identity) {
  // The key has to precede the value, and a failed key write returns at once so that no value is
  // written without its key.
  if (auto r = writer.key(key); !r) return r;
  return Json<LocalDirectoryIdentity>::write(writer, identity);
}

// The result of the write is dropped, so this form fits only a growing buffer. With a capped
// writer, use the form above, which hands the failure to the caller.
void json_buffer_write_local_directory_identity(JsonWriter& writer, std::string_view key,
                                                const LocalDirectoryIdentity& identity) {
  (void)json_write_local_directory_identity(writer, key, identity);
}

}  // namespace velbrin::manager
