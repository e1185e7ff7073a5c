#pragma once

// The records of the orchestrator session host: its descriptor file and the one-line exchange
// on its loopback port. Every reader is strict: required members present, no unknown or
// repeated member, values of the right type and range, nothing but white space after the
// record; the array form (values in member order) is accepted too. Writers emit compact JSON
// with the members in declaration order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "manager_json/json_record.h"
#include "manager_records/run_ref.h"

namespace velbrin::session_host {

inline constexpr std::string_view kDescriptorFileName = "orchestrator-session-host.json";
inline constexpr std::uint32_t kDescriptorVersion = 1;

// The content of orchestrator-session-host.json.
struct Descriptor {
  std::uint32_t version = kDescriptorVersion;
  std::uint32_t pid = 0;
  std::uint16_t port = 0;
  std::string token;

  friend bool operator==(const Descriptor&, const Descriptor&) = default;
};

// What the desktop is asked to do: open (or find) the session of one Manager run.
struct SessionHostRequest {
  std::string manager_id;  // checked against the Manager ID rule when read
  manager::RunRef run;
  std::filesystem::path registry_root;
  std::optional<std::filesystem::path> catalog_path;

  friend bool operator==(const SessionHostRequest&, const SessionHostRequest&) = default;
};

// The one line a client sends.
struct WireRequest {
  std::string token;
  SessionHostRequest request;

  friend bool operator==(const WireRequest&, const WireRequest&) = default;
};

// The one line the host answers; all three members are always written, absent ones as null.
struct SessionHostResponse {
  bool accepted = false;
  std::optional<std::string> session_id;
  std::optional<std::string> error;

  friend bool operator==(const SessionHostResponse&, const SessionHostResponse&) = default;
};

// A refusal made by the host itself.
SessionHostResponse host_refusal(std::string_view code);

}  // namespace velbrin::session_host

namespace velbrin::manager_json {
VELBRIN_JSON_CODEC(session_host::Descriptor);
VELBRIN_JSON_CODEC(session_host::SessionHostRequest);
VELBRIN_JSON_CODEC(session_host::WireRequest);
VELBRIN_JSON_CODEC(session_host::SessionHostResponse);
}  // namespace velbrin::manager_json

namespace velbrin::session_host {

manager_json::ReadResult<Descriptor> read_descriptor(std::string_view text);
manager_json::ReadResult<WireRequest> read_wire_request(std::string_view text);
manager_json::ReadResult<SessionHostResponse> read_session_host_response(std::string_view text);

// Compact JSON without a line ending (the descriptor file holds exactly this).
expected<std::string, IoError> write_descriptor(const Descriptor& descriptor);
// The request line with its "\n"; fails for a path that is not valid Unicode.
expected<std::string, IoError> write_wire_request_line(const WireRequest& request);
// The reply line with its "\n".
std::string write_session_host_response(const SessionHostResponse& response);

}  // namespace velbrin::session_host
