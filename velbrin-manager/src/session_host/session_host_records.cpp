#include "session_host/session_host_records.h"

#include "manager_records/home_location.h"

namespace velbrin::manager_json {

using session_host::Descriptor;
using session_host::SessionHostRequest;
using session_host::SessionHostResponse;
using session_host::WireRequest;

namespace {

constexpr FieldDef<Descriptor> kDescriptorFields[] = {
    field<&Descriptor::version>("version"),
    field<&Descriptor::pid>("pid"),
    field<&Descriptor::port>("port"),
    field<&Descriptor::token>("token"),
};
constexpr RecordDef<Descriptor> kDescriptorDef{"struct Descriptor", "struct Descriptor with 4 elements",
                                               "struct Descriptor", UnknownKeys::reject, kDescriptorFields};

constexpr FieldDef<SessionHostRequest> kRequestFields[] = {
    field<&SessionHostRequest::manager_id, manager::ManagerIdCodec>("manager_id"),
    field<&SessionHostRequest::run>("run"),
    field<&SessionHostRequest::registry_root>("registry_root"),
    field<&SessionHostRequest::catalog_path>("catalog_path"),
};
constexpr RecordDef<SessionHostRequest> kRequestDef{
    "struct SessionHostRequest", "struct SessionHostRequest with 4 elements", "struct SessionHostRequest",
    UnknownKeys::reject, kRequestFields};

constexpr FieldDef<WireRequest> kWireFields[] = {
    field<&WireRequest::token>("token"),
    field<&WireRequest::request>("request"),
};
constexpr RecordDef<WireRequest> kWireDef{"struct WireRequest", "struct WireRequest with 2 elements",
                                          "struct WireRequest", UnknownKeys::reject, kWireFields};

constexpr FieldDef<SessionHostResponse> kResponseFields[] = {
    field<&SessionHostResponse::accepted>("accepted"),
    field<&SessionHostResponse::session_id>("session_id"),
    field<&SessionHostResponse::error>("error"),
};
constexpr RecordDef<SessionHostResponse> kResponseDef{
    "struct SessionHostResponse", "struct SessionHostResponse with 3 elements", "struct SessionHostResponse",
    UnknownKeys::reject, kResponseFields};

}  // namespace

VELBRIN_JSON_RECORD_CODEC(Descriptor, kDescriptorDef)
VELBRIN_JSON_RECORD_CODEC(SessionHostRequest, kRequestDef)
VELBRIN_JSON_RECORD_CODEC(WireRequest, kWireDef)
VELBRIN_JSON_RECORD_CODEC(SessionHostResponse, kResponseDef)

}  // namespace velbrin::manager_json

namespace velbrin::session_host {

using manager_json::read_document;
using manager_json::ReadResult;
using manager_json::to_json_string;

SessionHostResponse host_refusal(std::string_view code) {
  return SessionHostResponse{false, std::nullopt, std::string(code)};
}

ReadResult<Descriptor> read_descriptor(std::string_view text) { return read_document<Descriptor>(text); }

ReadResult<WireRequest> read_wire_request(std::string_view text) { return read_document<WireRequest>(text); }

ReadResult<SessionHostResponse> read_session_host_response(std::string_view text) {
  return read_document<SessionHostResponse>(text);
}

expected<std::string, IoError> write_descriptor(const Descriptor& descriptor) {
  return to_json_string(descriptor);
}

expected<std::string, IoError> write_wire_request_line(const WireRequest& request) {
  auto line = to_json_string(request);
  if (line) line->push_back('\n');
  return line;
}

std::string write_session_host_response(const SessionHostResponse& response) {
  // Only texts and a boolean: nothing here can refuse to be written.
  std::string line = *to_json_string(response);
  line.push_back('\n');
  return line;
}

}  // namespace velbrin::session_host
