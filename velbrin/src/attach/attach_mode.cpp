#include "attach/attach_mode.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "attach/attach_pumps.h"
#include "base/log.h"
#include "bridge_attach/open_attachment.h"

namespace velbrin::attach {

namespace {

constexpr std::string_view kAttachTag = "agent-bridge-attach";

int setup_failure(std::string_view text) {
  log::info(kAttachTag, "{}", text);
  return 2;
}

}  // namespace

int run_agent_bridge_attach() {
  auto connection = bridge_attach::open_attachment(os::process_environment());
  if (!connection) return setup_failure(connection.error());
  os::UniqueFd to_socket(::fcntl(connection->get(), F_DUPFD_CLOEXEC, 0));
  os::UniqueFd closer(::fcntl(connection->get(), F_DUPFD_CLOEXEC, 0));
  if (!to_socket.valid() || !closer.valid()) return setup_failure(std::strerror(errno));
  // The input pump may stay blocked on standard input after the bridge has gone; it ends with
  // the process.
  std::thread([socket = std::move(to_socket)]() mutable {
    (void)pump_stdin_to_socket(std::move(socket));
  }).detach();
  std::thread([socket = std::move(*connection)]() mutable {
    (void)pump_socket_to_stdout(std::move(socket));
  }).join();
  ::shutdown(closer.get(), SHUT_RDWR);
  return 0;
}

}  // namespace velbrin::attach
