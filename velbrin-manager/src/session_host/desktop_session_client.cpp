#include "session_host/desktop_session_client.h"

#include "session_host/descriptor_file.h"
#include "session_host/loopback_socket.h"
#include "session_host/session_host.h"

namespace velbrin::session_host {

namespace {

// A descriptor names a host only when it is of this format and names a process and a port.
bool usable(const Descriptor& descriptor) {
  return descriptor.version == kDescriptorVersion && descriptor.pid != 0 && descriptor.port != 0;
}

}  // namespace

expected<SessionHostResponse, std::string> request_desktop_session(const std::filesystem::path& data_dir,
                                                                   const SessionHostRequest& request) {
  // The caller shows one notice for every way the desktop could not be asked, so no failure text
  // of its own escapes.
  const auto unavailable = [] { return fail(std::string(kSessionHostUnavailable)); };
  const std::optional<Descriptor> descriptor = load_descriptor(data_dir / kDescriptorFileName);
  if (!descriptor || !usable(*descriptor)) return unavailable();
  auto connection = connect_loopback(descriptor->port, kClientTimeout);
  if (!connection) return unavailable();
  prepare_connection(connection->get(), kClientTimeout, kClientTimeout);

  auto line = write_wire_request_line(WireRequest{descriptor->token, request});
  if (!line || !write_all(connection->get(), *line)) return unavailable();
  const auto answer = read_line(connection->get(), kRequestLineLimit, kReadBufferSize,
                                std::chrono::steady_clock::now() + kClientTimeout);
  if (!answer || answer->empty()) return unavailable();
  auto response = read_session_host_response(*answer);
  if (!response) return unavailable();
  return std::move(*response);
}

}  // namespace velbrin::session_host
