#pragma once

// The relay broker program on loopback ports for tests: its configuration file in a temporary
// folder, its standard error (the event log) in a file there, started and stopped as a user
// would run it. Ready once its health check answers.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "testing/eventually.h"
#include "testing/socket_io.h"
#include "testing/temp_folder.h"

extern char** environ;

namespace velbrin::testing_support {

// One HTTP/1.1 GET on a loopback port: the status code and the body, or none when nothing
// answers.
struct LoopbackReply {
  int status = 0;
  std::string body;
};
inline std::optional<LoopbackReply> loopback_get(int port, const std::string& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  send_retrying(fd, request.data(), request.size());
  std::string reply;
  char buffer[4096];
  for (ssize_t got; (got = receive_retrying(fd, buffer, sizeof buffer)) > 0;) reply.append(buffer, got);
  ::close(fd);
  int status = 0;
  if (std::sscanf(reply.c_str(), "HTTP/1.1 %d", &status) != 1) return std::nullopt;
  const std::size_t body = reply.find("\r\n\r\n");
  return LoopbackReply{status, body == std::string::npos ? std::string() : reply.substr(body + 4)};
}

class LoopbackBroker {
 public:
  // `extra` is appended to the configuration file (further settings).
  explicit LoopbackBroker(const std::filesystem::path& program, const std::string& extra = {}) {
    for (int attempt = 0; attempt < 5 && !ready_; ++attempt) start(program, extra);
  }
  LoopbackBroker(const LoopbackBroker&) = delete;
  LoopbackBroker& operator=(const LoopbackBroker&) = delete;
  ~LoopbackBroker() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool ready() const { return ready_; }
  int port() const { return port_; }
  int metrics_port() const { return metrics_port_; }
  std::string ws_url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }
  pid_t pid() const { return pid_; }
  // Everything the program wrote on standard error so far.
  std::string log() const {
    std::ifstream in(folder_.path() / "broker.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // SIGTERM, then the program's end: its exit status, or 128 + the signal that ended it, or -1
  // when it did not end within the limit.
  int terminate(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const bool ended = eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) return -1;
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }

 private:
  static int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
  }

  void start(const std::filesystem::path& program, const std::string& extra) {
    port_ = free_port();
    metrics_port_ = free_port();
    const auto config = folder_.path() / "broker.toml";
    std::ofstream(config) << "listen = \"127.0.0.1:" << port_ << "\"\npublic_ws_url = \"" << ws_url()
                          << "\"\nmetrics_listen = \"127.0.0.1:" << metrics_port_ << "\"\n"
                          << extra << "\n";
    const std::string log = (folder_.path() / "broker.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const std::string program_text = program.string();
    const std::string config_text = config.string();
    char* argv[] = {const_cast<char*>(program_text.c_str()), const_cast<char*>(config_text.c_str()), nullptr};
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ <= 0) return;
    bool exited = false;
    ready_ = eventually(
                 [&] {
                   exited = exited || ::waitpid(pid_, nullptr, WNOHANG) == pid_;
                   const auto health = exited ? std::nullopt : loopback_get(port_, "/healthz");
                   return exited || (health && health->status / 100 == 2);
                 },
                 std::chrono::seconds(20)) &&
             !exited;
    if (ready_) return;
    // A port taken meanwhile ends the program at once: the caller tries other ports.
    if (!exited) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  TempFolder folder_;
  pid_t pid_ = -1;
  int port_ = 0;
  int metrics_port_ = 0;
  bool ready_ = false;
};

}  // namespace velbrin::testing_support
