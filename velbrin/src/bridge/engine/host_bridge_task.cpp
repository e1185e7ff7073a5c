#include "bridge/engine/host_bridge_task.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "agent_bridge_mcp/mcp_writer.h"
#include "bridge/engine/bridge_room.h"
#include "bridge/engine/host_engine.h"
#include "relay/identifiers.h"
#include "relay/invite.h"

namespace velbrin::bridge {
namespace {

using namespace std::chrono_literals;

constexpr auto kRoomPing = 500ms;

std::string system_text() { return std::strerror(errno); }

struct TaskState {
  BridgeHostEngine engine;
  int listener = -1;
  relay::SecretText secret;
  SharedBridgeStatus status;
  std::shared_ptr<HostBridgeShared> shared;
};

// Serves the one attached agent; done when its session ended normally.
expected<void, std::string> serve_attached(TaskState& state, const agent_bridge_mcp::BridgeBinding& binding,
                                           int fd) {
  const int slot_copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (slot_copy < 0) {
    ::close(fd);
    return fail("Agent Bridge attachment socket setup failed: " + system_text());
  }
  state.shared->slot.put(slot_copy);
  const int reader_copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (reader_copy < 0) {
    ::close(fd);
    state.shared->slot.close();
    return fail(system_text());
  }
  state.status->publish(bridge_status::Connected{});
  agent_bridge_mcp::McpWriter writer(fd);
  agent_bridge_mcp::BridgeMcpStreams streams{reader_copy, &writer, -1, true};
  streams.executor_changed = [&status = *state.status](agent_bridge_mcp::ExecutorChange change) {
    using Change = agent_bridge_mcp::ExecutorChange;
    if (change == Change::bound)
      status.publish(bridge_status::Connected{});
    else
      status.publish(bridge_status::ClientLost{.room_closed = change == Change::lost_with_room});
  };
  auto served = agent_bridge_mcp::serve_bridge_mcp(state.engine, binding,
                                                   "desktop-" + std::to_string(::getpid()), streams);
  // Shutting the slot's copy down ends the reader, which closes its own copy.
  state.shared->slot.close();
  ::close(fd);
  return served;
}

// The task's life after the start; its outcome is the final status text.
std::string run_host_bridge(TaskState& state) {
  std::optional<agent_bridge_mcp::BridgeBinding> binding;
  while (!binding) {
    if (state.shared->stop.requested()) return "Host Bridge stopped";
    auto polled = state.engine.poll_executor(0ms);
    if (!polled) {
      wait_for_link(state.engine.bridge().link);
      continue;
    }
    if (!*polled) return polled->error();
    binding = std::move(**polled);
  }
  state.status->publish(bridge_status::Ready{});

  auto next_ping = Clock::now();
  for (;;) {
    if (state.shared->stop.requested()) return "Host Bridge stopped";
    if (Clock::now() >= next_ping) {
      // A round trip rather than a bare ping: the answers are consumed instead of piling up unread
      // for as long as no agent attaches, and a room that ended is noticed.
      auto alive = state.engine.probe_room();
      if (!alive) return alive.error();
      if (!*alive) return "Agent Bridge Broker closed the room";
      next_ping = Clock::now() + kRoomPing;
    }
    // Asleep until an agent knocks, the handle stops the task or the next probe is due.
    pollfd ready[2] = {{state.listener, POLLIN, 0}, {state.shared->stop.fd(), POLLIN, 0}};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_ping - Clock::now());
    if (::poll(ready, 2, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) <= 0 ||
        (ready[0].revents & POLLIN) == 0)
      continue;
    const int fd = ::accept4(state.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
      return system_text();
    }
    state.status->publish(bridge_status::Connecting{});
    if (!authenticate_attachment(fd, state.secret.view(), Clock::now() + kAttachmentAuthTimeout)) {
      ::close(fd);  // dropped without a word: another agent may still attach
      continue;
    }
    auto served = serve_attached(state, *binding, fd);
    return served ? std::string("Host Bridge stopped") : served.error();
  }
}

}  // namespace

TaskStop::~TaskStop() { ::close(fd_); }

void TaskStop::request() {
  requested_ = true;
  const std::uint64_t one = 1;
  (void)::write(fd_, &one, sizeof one);
  wakeup_->notify();
}

void AttachmentSlot::put(int fd) {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

void AttachmentSlot::close() {
  std::lock_guard lock(mutex_);
  if (fd_ < 0) return;
  (void)::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
  fd_ = -1;
}

expected<void, std::string> authenticate_attachment(int fd, std::string_view secret,
                                                    std::chrono::steady_clock::time_point deadline) {
  relay::SecretText line;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return fail(std::string("Agent Bridge attachment authentication timed out"));
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return fail(system_text());
    if (ready <= 0) continue;
    // One byte at a time: what follows the line feed is the agent's MCP stream.
    char byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(system_text());
    }
    if (got == 0) return fail(std::string("unexpected end of file"));
    if (byte == '\n') {
      const bool same = line.size() == secret.size() &&
                        sodium_memcmp(line.view().data(), secret.data(), secret.size()) == 0;
      if (same) return {};
      return fail(std::string("Agent Bridge attachment authentication failed"));
    }
    if (line.size() == kAttachmentLineLimit)
      return fail(std::string("Agent Bridge attachment secret is too long"));
    line.push_back(byte);
  }
}

HostBridgeHandle::~HostBridgeHandle() {
  shared_->stop.request();
  shared_->slot.close();
  if (task_.joinable()) task_.join();
}

expected<std::unique_ptr<HostBridgeHandle>, std::string> start_host_bridge(const std::string& broker_url,
                                                                           bool allow_loopback) {
  auto bridge = create_bridge_room(broker_url, allow_loopback);
  if (!bridge) return fail(bridge.error());

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 4) != 0) {
    auto text = "Agent Bridge attachment listener failed: " + system_text();
    if (listener >= 0) ::close(listener);
    return fail(std::move(text));
  }
  socklen_t length = sizeof address;
  if (::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    auto text = "Agent Bridge attachment address failed: " + system_text();
    ::close(listener);
    return fail(std::move(text));
  }
  const std::string endpoint = fmt::format("127.0.0.1:{}", ntohs(address.sin_port));

  auto token = relay::generate_share_token();
  if (!token) {
    ::close(listener);
    return fail(std::string("could not generate Agent Bridge attachment secret"));
  }
  relay::SecretText secret = token->to_text();
  relay::SecretText invite = relay::build_invite(bridge->invite);

  const int stop_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_fd < 0) {
    auto text = "Agent Bridge stop signal failed: " + system_text();
    ::close(listener);
    return fail(std::move(text));
  }
  auto status = std::make_shared<BridgeStatusChannel>(bridge_status::Waiting{});
  auto shared = std::make_shared<HostBridgeShared>(stop_fd, bridge->link.wakeup);
  std::thread task([state = std::make_shared<TaskState>(
                        TaskState{BridgeHostEngine(std::move(*bridge)), listener, secret, status, shared})] {
    std::string outcome = run_host_bridge(*state);
    state->secret.clear();
    ::close(state->listener);
    state->status->publish(bridge_status::Stopped{std::move(outcome)});
  });
  return std::make_unique<HostBridgeHandle>(std::move(invite), endpoint, std::move(secret), std::move(shared),
                                            std::move(status), std::move(task));
}

}  // namespace velbrin::bridge
