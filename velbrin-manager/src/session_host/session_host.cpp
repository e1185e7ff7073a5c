#include "session_host/session_host.h"

#include <sys/socket.h>

#include <system_error>
#include <vector>

#include "app_paths/app_paths.h"
#include "os/private_folder.h"
#include "session_host/descriptor_file.h"
#include "session_host/host_connection.h"
#include "session_host/host_token.h"
#include "session_host/loopback_socket.h"

namespace velbrin::session_host {
namespace {

namespace fs = std::filesystem;

struct HostLoop {
  int listener = -1;
  std::string token;
  RequestSender* requests = nullptr;
  std::shared_ptr<std::atomic<bool>> stop;
  std::chrono::milliseconds answer_wait{};
  std::chrono::milliseconds line_deadline{};
};

// One of the workers that take connections from the shared listener, each serving one at a time.
void serve_connections(const HostLoop& loop) {
  while (!loop.stop->load()) {
    // No polling: the workers sleep until a client connects or the stop shuts the listener down.
    auto connection = accept_connection(loop.listener, std::chrono::milliseconds::max());
    if (!connection) break;  // shut down, or broken; the descriptor stays until the stop
    if (!*connection) continue;
    serve_connection(std::move(**connection), loop.token, *loop.requests, loop.answer_wait,
                     loop.line_deadline);
  }
}

void run_session_host(os::UniqueFd listener, const std::string& token, RequestSender requests,
                      const std::shared_ptr<std::atomic<bool>>& stop, const SessionHostSettings& settings) {
  const HostLoop loop{listener.get(), token, &requests, stop, settings.answer_wait, settings.line_deadline};
  std::vector<os::StartedThread> helpers;
  for (std::size_t i = 1; i < kConnectionWorkers; ++i) {
    auto helper =
        os::start_thread(os::ThreadOptions{std::string(kThreadName)}, [&loop] { serve_connections(loop); });
    if (helper) helpers.push_back(std::move(*helper));  // fewer workers still serve
  }
  serve_connections(loop);
  for (auto& helper : helpers) helper.join();
  // The listener closes and the sender goes here, which ends the desktop's request stream.
}

}  // namespace

SessionHost::SessionHost(fs::path descriptor_path, std::string token, std::uint16_t port, int listener,
                         std::shared_ptr<std::atomic<bool>> stop, os::StartedThread thread,
                         std::shared_ptr<RequestReceiver> requests)
    : descriptor_path_(std::move(descriptor_path)),
      token_(std::move(token)),
      port_(port),
      listener_(listener),
      stop_(std::move(stop)),
      thread_(std::move(thread)),
      requests_(std::move(requests)) {}

SessionHost::~SessionHost() { stop(); }

void SessionHost::stop() {
  if (!thread_.joinable()) return;  // stopped already, or moved from
  stop_->store(true);
  // The thread closes the descriptor only after every worker has returned, so it is still ours.
  ::shutdown(listener_, SHUT_RDWR);
  remove_own_descriptor(descriptor_path_, token_);
  requests_.reset();
  thread_.join();
}

void stop_session_host(SessionHost& host) { host.stop(); }

expected<SessionHost, std::string> start_session_host() {
  ensure_app_paths();
  return start_session_host(SessionHostSettings{app_paths().data_dir});
}

expected<SessionHost, std::string> start_session_host(const SessionHostSettings& settings) {
  auto listener = bind_loopback_listener();
  if (!listener) return fail("session host bind failed: " + listener.error());
  if (auto nonblocking = make_nonblocking(listener->get()); !nonblocking) {
    return fail("session host nonblocking failed: " + nonblocking.error());
  }
  auto port = bound_port(listener->get());
  if (!port) return fail("session host address unavailable: " + port.error());
  auto token = draw_host_token();
  if (!token) return fail("session host key failed: " + token.error());

  if (!settings.data_dir) return fail(std::string(kDataDirectoryUnavailable));
  const fs::path descriptor_path = *settings.data_dir / kDescriptorFileName;
  if (auto created = os::create_private_folders(descriptor_path.parent_path()); !created) {
    return fail("session host directory failed: " + created.error().message);
  }
  if (auto cleared = clear_old_descriptor(descriptor_path, *port); !cleared)
    return fail(std::move(cleared.error()));
  auto installed =
      install_descriptor(descriptor_path, Descriptor{kDescriptorVersion, this_process_id(), *port, *token});
  if (!installed) return fail(std::move(installed.error()));

  const int listener_fd = listener->get();
  auto [sender, receiver] = make_request_channel();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto thread = os::start_thread(
      os::ThreadOptions{std::string(kThreadName)}, [listener = std::move(*listener), token = *token,
                                                    sender = std::move(sender), stop, settings]() mutable {
        run_session_host(std::move(listener), token, std::move(sender), stop, settings);
      });
  // The descriptor stays behind; the next start finds nothing listening and replaces it.
  if (!thread) return fail("session host thread failed: " + thread.error());
  return SessionHost(descriptor_path, std::move(*token), *port, listener_fd, std::move(stop),
                     std::move(*thread), std::move(receiver));
}

}  // namespace velbrin::session_host
