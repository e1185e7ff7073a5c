#pragma once

// A raw loopback client and a stand-in desktop for the session host tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "os/unique_fd.h"
#include "session_host/request_channel.h"
#include "session_host/session_host.h"
#include "testing/socket_io.h"

namespace velbrin::session_host::host_testing {

inline std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline os::UniqueFd connect_loopback(std::uint16_t port) {
  os::UniqueFd fd(testing_support::connect_to_loopback(port));
  if (!fd.valid()) return {};
  timeval timeout{30, 0};
  ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

// Sends the bytes (then ends the sending side when asked) and returns everything the host sent
// before it closed; "<refused>" when nothing listens.
inline std::string exchange(std::uint16_t port, std::string_view bytes, bool end_sending = false) {
  os::UniqueFd fd = connect_loopback(port);
  if (!fd.valid()) return "<refused>";
  while (!bytes.empty()) {
    const ssize_t sent = testing_support::send_retrying(fd.get(), bytes.data(), bytes.size());
    if (sent <= 0) break;  // the host may close early on an over-long line
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  if (end_sending) ::shutdown(fd.get(), SHUT_WR);
  std::string reply;
  char buffer[4096];
  while (true) {
    const ssize_t count = testing_support::receive_retrying(fd.get(), buffer, sizeof buffer);
    if (count <= 0) return reply;
    reply.append(buffer, static_cast<std::size_t>(count));
  }
}

// Answers every call of the host's request channel with `answer` and keeps the requests.
class StandInDesktop {
 public:
  using Answer = std::function<std::optional<SessionHostResponse>(const SessionHostRequest&)>;

  StandInDesktop(std::shared_ptr<RequestReceiver> requests, Answer answer)
      : requests_(std::move(requests)), answer_(std::move(answer)), thread_([this] { run(); }) {}
  ~StandInDesktop() {
    done_ = true;
    thread_.join();
  }

  std::vector<SessionHostRequest> received() {
    std::lock_guard guard(lock_);
    return received_;
  }

 private:
  void run() {
    while (!done_) {
      auto next = requests_->receive_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
      if (next.status == RequestReceiver::Status::closed) return;
      if (!next.call) continue;
      {
        std::lock_guard guard(lock_);
        received_.push_back(next.call->request);
      }
      // No answer: the call is dropped here, as a desktop that lost it would.
      if (auto response = answer_(next.call->request))
        send_session_host_response(next.call->reply, *response);
    }
  }

  std::shared_ptr<RequestReceiver> requests_;
  Answer answer_;
  std::mutex lock_;
  std::vector<SessionHostRequest> received_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace velbrin::session_host::host_testing
