#include "session_host/desktop_session_client.h"

#include "session_host/descriptor_file.h"
#include "session_host/loopback_socket.h"
#include "session_host/session_host.h"

namespace velbrin::session_host {

expected<SessionHostResponse, std::string> request_desktop_session(const std::filesystem::path& data_dir,
                                                                   const SessionHostRequest& request) {
  const std::optional<Descriptor> descriptor = load_descriptor(data_dir / kDescriptorFileName);
  if (!descriptor) return fail(std::string(kSessionHostUnavailable));
  auto connection = connect_loopback(descriptor->port, kClientTimeout);
  if (!connection) return fail(std::string(kSessionHostUnavailable));
  prepare_connection(connection->get(), kClientTimeout, kClientTimeout);

  auto line = write_wire_request_line(WireRequest{descriptor->token, request});
  if (!line) return fail("session host request unwritable: " + line.error().message);
  if (!write_all(connection->get(), *line))
    return fail(std::string("session host request could not be sent"));
  const auto answer = read_line(connection->get(), kRequestLineLimit, kReadBufferSize,
                                std::chrono::steady_clock::now() + kClientTimeout);
  if (!answer || answer->empty()) return fail(std::string("session host answer could not be read"));
  auto response = read_session_host_response(*answer);
  if (!response) return fail(std::string("session host answer is not valid"));
  return std::move(*response);
}

}  // namespace velbrin::session_host
