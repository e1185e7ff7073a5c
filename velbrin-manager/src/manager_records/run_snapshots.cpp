/*
 * Reads and writes the location and session snapshots of a run, together with the execution host
 * nested in a location. The two snapshots are plain records driven by field tables. The host is a
 * variant tagged from outside: its name is either a bare string or the single key around its
 * fields. Its reading goes through kHostDef, while its writing is spelled out by hand.
 */
#include "manager_records/run_snapshots.h"

namespace velbrin::manager_json {

using manager::ExecutionHost;
using manager::LocalHost;
using manager::LocationSnapshot;
using manager::SessionSnapshot;
using manager::SshHost;
using manager::WslHost;

namespace {
constexpr FieldDef<WslHost> kWslFields[] = {field<&WslHost::distribution>("distribution")};
constexpr RecordDef<WslHost> kWslDef{"struct variant ExecutionHost::Wsl",
                                     "struct variant ExecutionHost::Wsl with 1 element",
                                     expect::kStructVariant, UnknownKeys::skip, kWslFields};
constexpr FieldDef<SshHost> kSshFields[] = {field<&SshHost::host_id>("host_id")};
constexpr RecordDef<SshHost> kSshDef{"struct variant ExecutionHost::Ssh",
                                     "struct variant ExecutionHost::Ssh with 1 element",
                                     expect::kStructVariant, UnknownKeys::skip, kSshFields};

// Follows the order of kExecutionHostNames, with which kHostDef pairs it. Local has no fields and
// so needs no record definition.
constexpr VariantDef<ExecutionHost> kHostVariants[] = {
    unit_variant<ExecutionHost, LocalHost>(),
    struct_variant<ExecutionHost, WslHost>(),
    struct_variant<ExecutionHost, SshHost>(),
};
constexpr EnumDef<ExecutionHost> kHostDef{manager::kExecutionHostNames, kHostVariants};

constexpr FieldDef<LocationSnapshot> kLocationFields[] = {
    field<&LocationSnapshot::location_id>("location_id"),
    field<&LocationSnapshot::version>("version"),
    field<&LocationSnapshot::host>("host"),
    field<&LocationSnapshot::directory>("directory"),
};
// The nested host is read by its own codec, and the host definitions skip unknown keys as this one
// does.
constexpr RecordDef<LocationSnapshot> kLocationDef{
    "struct LocationSnapshot", "struct LocationSnapshot with 4 elements", "struct LocationSnapshot",
    UnknownKeys::skip, kLocationFields};

constexpr FieldDef<SessionSnapshot> kSessionFields[] = {
    field<&SessionSnapshot::agent>("agent"),
    field<&SessionSnapshot::launch_id>("launch_id"),
    field<&SessionSnapshot::native_session_id>("native_session_id"),
};
constexpr RecordDef<SessionSnapshot> kSessionDef{"struct SessionSnapshot",
                                                 "struct SessionSnapshot with 3 elements",
                                                 "struct SessionSnapshot", UnknownKeys::skip, kSessionFields};
}  // namespace

VELBRIN_JSON_RECORD_CODEC(WslHost, kWslDef)
VELBRIN_JSON_RECORD_CODEC(SshHost, kSshDef)
VELBRIN_JSON_RECORD_CODEC(LocationSnapshot, kLocationDef)
VELBRIN_JSON_RECORD_CODEC(SessionSnapshot, kSessionDef)

ReadResult<ExecutionHost> Json<ExecutionHost>::read(TextReader& reader) {
  return read_external_enum(reader, kHostDef);
}
ReadResult<ExecutionHost> Json<ExecutionHost>::read_content(Value& value) {
  return read_external_enum_content(value, kHostDef);
}
// A WslHost with distribution "d" becomes {"Wsl":{"distribution":"d"}}, an SshHost with host_id
// "h" becomes {"Ssh":{"host_id":"h"}}, and a local host is just the string "Local". The names are
// literals here, whereas reading takes them from kExecutionHostNames, so a rename has to be made
// in both places.
WriteResult Json<ExecutionHost>::write(JsonWriter& writer, const ExecutionHost& host) {
  if (const auto* wsl = std::get_if<WslHost>(&host))
    return write_struct_variant(writer, "Wsl", *wsl, kWslDef);
  if (const auto* ssh = std::get_if<SshHost>(&host))
    return write_struct_variant(writer, "Ssh", *ssh, kSshDef);
  // Reached once the other two alternatives are ruled out; a fourth host type would need its own
  // test above, or it would be written as "Local".
  return writer.string("Local");
}

}  // namespace velbrin::manager_json

namespace velbrin::manager {

using namespace manager_json;

ReadResult<ExecutionHost> read_execution_host(TextReader& reader) {
  return Json<ExecutionHost>::read(reader);
}
ReadResult<ExecutionHost> read_execution_host_content(Value& value) {
  return Json<ExecutionHost>::read_content(value);
}
ReadResult<LocationSnapshot> read_location_snapshot(TextReader& reader) {
  return Json<LocationSnapshot>::read(reader);
}
ReadResult<LocationSnapshot> read_location_snapshot_content(Value& value) {
  return Json<LocationSnapshot>::read_content(value);
}
ReadResult<SessionSnapshot> read_session_snapshot(TextReader& reader) {
  return Json<SessionSnapshot>::read(reader);
}
ReadResult<SessionSnapshot> read_session_snapshot_content(Value& value) {
  return Json<SessionSnapshot>::read_content(value);
}

// Writes the key as well as the value, so it must be called inside an open object, and only once
// per object to avoid a duplicate "location". A refused key returns at once.
WriteResult json_write_location_snapshot(JsonWriter& writer, const LocationSnapshot& location) {
  if (auto r = writer.key("location"); !r) return r;
  return Json<LocationSnapshot>::write(writer, location);
}

// Same contract as the location writer, under the key "session".
WriteResult json_write_session_snapshot(JsonWriter& writer, const SessionSnapshot& session) {
  if (auto r = writer.key("session"); !r) return r;
  return Json<SessionSnapshot>::write(writer, session);
}

}  // namespace velbrin::manager
