#include "session_host/session_host.h"

#include <sys/socket.h>

#include <system_error>
#include <vector>

#include "app_paths/app_paths.h"
#include "base/bounded_channel.h"
#include "os/private_folder.h"
#include "session_host/descriptor_file.h"
#include "session_host/host_connection.h"
#include "session_host/host_token.h"
#include "session_host/line_gatherer.h"
#include "session_host/loopback_socket.h"

namespace velbrin::session_host {
namespace {

namespace fs = std::filesystem;

// Complete request lines waiting for a worker.
constexpr std::size_t kWaitingLines = 64;
constexpr std::chrono::milliseconds kNoWake = std::chrono::hours(24);

// Lines are read together on the host thread; only complete ones go to the workers, which may
// each wait for the desktop's answer.
void run_session_host(os::UniqueFd listener, const std::string& token, RequestSender requests,
                      const std::shared_ptr<std::atomic<bool>>& stop, const SessionHostSettings& settings) {
  BoundedChannel<GatheredLine> lines(kWaitingLines);
  std::vector<os::StartedThread> workers;
  for (std::size_t i = 0; i < kConnectionWorkers; ++i) {
    auto worker = os::start_thread(os::ThreadOptions{std::string(kThreadName)}, [&] {
      while (auto line = lines.receive())
        answer_gathered_line(std::move(*line), token, requests, settings.answer_wait);
    });
    if (worker) workers.push_back(std::move(*worker));  // fewer workers still serve
  }
  LineGatherer gatherer(listener.get(), settings.line_deadline);
  while (!stop->load()) {
    // No polling: the host sleeps until a client connects or sends, a line's deadline passes, or
    // the stop shuts the listener down.
    auto gathered = gatherer.gather(kNoWake);
    if (!gathered) break;  // the listener is broken; the descriptor stays until the stop
    for (auto& line : *gathered) {
      if (workers.empty()) {
        answer_gathered_line(std::move(line), token, requests, settings.answer_wait);
      } else {
        lines.send(std::move(line));
      }
    }
  }
  lines.close_sender();
  for (auto& worker : workers) worker.join();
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
