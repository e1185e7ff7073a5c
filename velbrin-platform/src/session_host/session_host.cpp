#include "session_host/session_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "app_paths/app_paths.h"
#include "os/atomic_write.h"
#include "session_host/host_connection.h"
#include "session_host/host_token.h"
#include "session_host/loopback_socket.h"

namespace velbrin::session_host {
namespace {

namespace fs = std::filesystem;

// Anything larger is not a descriptor of ours.
constexpr std::size_t kDescriptorReadLimit = 65'536;
// The token is a secret: the descriptor is readable by its owner only.
constexpr mode_t kDescriptorMode = 0600;

std::uint32_t this_process_id() { return static_cast<std::uint32_t>(::getpid()); }

// The descriptor file's text; none when it cannot be read, is not a regular file or is too
// large. Opened without blocking, so a pipe put in its place cannot stall the caller.
std::optional<std::string> read_descriptor_text(const fs::path& path) {
  os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (count == 0) return text;
    if (text.size() + static_cast<std::size_t>(count) > kDescriptorReadLimit) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

std::optional<Descriptor> load_descriptor(const fs::path& path) {
  std::optional<std::string> text = read_descriptor_text(path);
  if (!text) return std::nullopt;
  auto descriptor = read_descriptor(*text);
  if (!descriptor) return std::nullopt;
  return std::move(*descriptor);
}

// A descriptor already at the path: a live host behind it refuses the start; anything else is
// stale and removed.
expected<void, std::string> clear_old_descriptor(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};  // nothing readable there
  if (std::optional<Descriptor> old = load_descriptor(path)) {
    if (loopback_port_answers(old->port, kProbeTimeout)) return fail(std::string(kAnotherHostActive));
  }
  std::error_code error;
  if (!fs::remove(path, error) && error) {
    return fail("stale session host descriptor cannot be removed: " + error.message());
  }
  return {};
}

void run_session_host(os::UniqueFd listener, const std::string& token, RequestSender requests,
                      const std::shared_ptr<std::atomic<bool>>& stop, std::chrono::milliseconds answer_wait) {
  while (!stop->load()) {
    auto connection = accept_connection(listener.get(), kIdlePoll);
    if (!connection) break;  // the listener is broken; the descriptor stays until the stop
    if (!*connection) continue;
    serve_connection(std::move(**connection), token, requests, answer_wait);
  }
  // The listener closes and the sender goes here, which ends the desktop's request stream.
}

}  // namespace

SessionHost::SessionHost(fs::path descriptor_path, std::string token, std::uint16_t port,
                         std::shared_ptr<std::atomic<bool>> stop, os::StartedThread thread,
                         std::shared_ptr<RequestReceiver> requests)
    : descriptor_path_(std::move(descriptor_path)),
      token_(std::move(token)),
      port_(port),
      stop_(std::move(stop)),
      thread_(std::move(thread)),
      requests_(std::move(requests)) {}

SessionHost::~SessionHost() { stop(); }

void SessionHost::stop() {
  if (!thread_.joinable()) return;  // stopped already, or moved from
  stop_->store(true);
  if (std::optional<Descriptor> current = load_descriptor(descriptor_path_)) {
    // A descriptor written since by another host is left to it.
    if (tokens_equal(current->token, token_) && current->pid == this_process_id()) {
      std::error_code ignored;
      fs::remove(descriptor_path_, ignored);
    }
  }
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
  std::error_code error;
  fs::create_directories(descriptor_path.parent_path(), error);
  if (error) return fail("session host directory failed: " + error.message());
  if (auto cleared = clear_old_descriptor(descriptor_path); !cleared) return fail(std::move(cleared.error()));

  auto bytes = write_descriptor(Descriptor{kDescriptorVersion, this_process_id(), *port, *token});
  if (!bytes) return fail("session host descriptor failed: " + bytes.error().message);
  if (auto written = os::write_file_atomically(descriptor_path, *bytes, kDescriptorMode); !written) {
    return fail("session host descriptor write failed: " + written.error().message);
  }

  auto [sender, receiver] = make_request_channel();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto thread =
      os::start_thread(os::ThreadOptions{std::string(kThreadName)},
                       [listener = std::move(*listener), token = *token, sender = std::move(sender), stop,
                        wait = settings.answer_wait]() mutable {
                         run_session_host(std::move(listener), token, std::move(sender), stop, wait);
                       });
  // The descriptor stays behind; the next start finds nothing listening and replaces it.
  if (!thread) return fail("session host thread failed: " + thread.error());
  return SessionHost(descriptor_path, std::move(*token), *port, std::move(stop), std::move(*thread),
                     std::move(receiver));
}

}  // namespace velbrin::session_host
