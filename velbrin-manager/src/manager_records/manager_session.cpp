/*
 * Gives the session identifier, reference and launch their JSON codecs and wraps these in plain
 * functions for velbrin::manager. The two structs are driven by constexpr field tables, while the
 * identifier is handled by hand as a bare string. A launch holds a reference and a reference holds
 * an identifier, so reading a launch goes down through all three codecs. The functions ending in
 * _content work from a Value, the other readers from a TextReader.
 */
#include "manager_records/manager_session.h"

namespace velbrin::manager_json {

using manager::ManagerSessionId;
using manager::ManagerSessionLaunch;
using manager::ManagerSessionRef;

namespace {
constexpr FieldDef<ManagerSessionRef> kRefFields[] = {
    field<&ManagerSessionRef::session_id>("session_id"),
    field<&ManagerSessionRef::launch_id>("launch_id"),
    field<&ManagerSessionRef::native_session_id>("native_session_id"),
    field<&ManagerSessionRef::control_generation>("control_generation"),
};
// UnknownKeys::reject makes this record stricter than the settings and message records, which use
// skip: a new JSON key has to be listed in kRefFields before readers accept it.
constexpr RecordDef<ManagerSessionRef> kRefDef{"struct ManagerSessionRef",
                                               "struct ManagerSessionRef with 4 elements",
                                               "struct ManagerSessionRef", UnknownKeys::reject, kRefFields};

constexpr FieldDef<ManagerSessionLaunch> kLaunchFields[] = {
    field<&ManagerSessionLaunch::session>("session"),
    field<&ManagerSessionLaunch::agent>("agent"),
    field<&ManagerSessionLaunch::workspace>("workspace"),
    field<&ManagerSessionLaunch::directory>("directory"),
};
constexpr RecordDef<ManagerSessionLaunch> kLaunchDef{
    "struct ManagerSessionLaunch", "struct ManagerSessionLaunch with 4 elements",
    "struct ManagerSessionLaunch", UnknownKeys::reject, kLaunchFields};
}  // namespace

// Wraps whatever string was read, with no check of its own on length or form; a failed string read
// passes its error on.
ReadResult<ManagerSessionId> Json<ManagerSessionId>::read(TextReader& reader) {
  auto text = Json<std::string>::read(reader);
  if (!text) return fail(std::move(text.error()));
  return ManagerSessionId{std::move(*text)};
}
ReadResult<ManagerSessionId> Json<ManagerSessionId>::read_content(Value& value) {
  auto text = Json<std::string>::read_content(value);
  if (!text) return fail(std::move(text.error()));
  return ManagerSessionId{std::move(*text)};
}
WriteResult Json<ManagerSessionId>::write(JsonWriter& writer, const ManagerSessionId& id) {
  return writer.string(id.value);
}

VELBRIN_JSON_RECORD_CODEC(ManagerSessionRef, kRefDef)
VELBRIN_JSON_RECORD_CODEC(ManagerSessionLaunch, kLaunchDef)

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<ManagerSessionRef> read_manager_session_ref(TextReader& reader) {
  return Json<ManagerSessionRef>::read(reader);
}
ReadResult<ManagerSessionRef> read_manager_session_ref_content(Value& value) {
  return Json<ManagerSessionRef>::read_content(value);
}
ReadResult<ManagerSessionLaunch> read_manager_session_launch(TextReader& reader) {
  return Json<ManagerSessionLaunch>::read(reader);
}
ReadResult<ManagerSessionLaunch> read_manager_session_launch_content(Value& value) {
  return Json<ManagerSessionLaunch>::read_content(value);
}
WriteResult json_write_manager_session_ref(JsonWriter& writer, const ManagerSessionRef& session) {
  // The key goes out before the value, and a failed key returns at once, so the value is not
  // written without it.
  if (auto r = writer.key("session"); !r) return r;
  return Json<ManagerSessionRef>::write(writer, session);
}

}  // namespace velbrin::manager
