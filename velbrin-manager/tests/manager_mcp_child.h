#pragma once

// A Manager MCP server in a child process, driven line by line over its standard input and
// output exactly as a client drives it.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "manager_mcp/manager_mcp_mode.h"

namespace velbrin::manager::storage_testing {

class McpServerChild {
 public:
  McpServerChild(bool planning, const std::filesystem::path& registry, const std::string& manager_id) {
    ::signal(SIGPIPE, SIG_IGN);  // a server that ended must fail the write, not the test
    int to_child[2];
    int from_child[2];
    EXPECT_EQ(::pipe(to_child), 0);
    EXPECT_EQ(::pipe(from_child), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], STDIN_FILENO);
      ::dup2(from_child[1], STDOUT_FILENO);
      for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);
      auto scope = open_manager_mcp_scope(planning, registry.string(), manager_id);
      if (!scope) ::_exit(2);
      ::_exit(run_manager_mcp_transport(*scope, STDIN_FILENO, STDOUT_FILENO) ? 0 : 1);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
  }
  ~McpServerChild() {
    close_input();
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  McpServerChild(const McpServerChild&) = delete;
  McpServerChild& operator=(const McpServerChild&) = delete;

  void send_raw(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto count = ::write(input_, bytes.data(), bytes.size());
      if (count <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
  }
  void send(std::string_view line) {
    send_raw(line);
    send_raw("\n");
  }
  // The next reply line without its LF; empty when none came within the wait.
  std::string reply() {
    for (;;) {
      if (const auto lf = pending_.find('\n'); lf != std::string::npos) {
        std::string line = pending_.substr(0, lf);
        pending_.erase(0, lf + 1);
        return line;
      }
      pollfd ready{output_, POLLIN, 0};
      if (::poll(&ready, 1, 20000) <= 0) return {};
      char buffer[65536];
      const auto count = ::read(output_, buffer, sizeof buffer);
      if (count <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(count));
    }
  }
  std::string call(std::string_view line) {
    send(line);
    return reply();
  }
  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }
  // Ends the input and returns the exit code; everything written before is in `rest`.
  int finish(std::string* rest = nullptr) {
    close_input();
    char buffer[65536];
    for (;;) {
      const auto count = ::read(output_, buffer, sizeof buffer);
      if (count <= 0) break;
      pending_.append(buffer, static_cast<std::size_t>(count));
    }
    if (rest) *rest = pending_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // initialize, then notifications/initialized.
  void open_session(std::string_view version = "2025-11-25") {
    const std::string answer =
        call(R"({"jsonrpc":"2.0","id":"init","method":"initialize","params":{"protocolVersion":")" +
             std::string(version) + R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})");
    EXPECT_NE(answer.find("\"result\""), std::string::npos) << answer;
    send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
};

}  // namespace velbrin::manager::storage_testing
