// MCP tool calls per second over a pipe: a Manager read server in a child process, as a client
// runs it, answering manager_read calls sent back to back on its standard input (a writer thread
// keeps the pipe full while the replies are read). Aim: at least 5,000 tool calls per second.
// The server keeps the answers it wrote for an unchanged Manager; the last case asks more
// distinct pages in turn than it keeps, so that every answer is written afresh.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ledger/decision.h"
#include "manager_mcp/manager_mcp_mode.h"
#include "manager_support/bench_manager.h"

namespace {

using namespace velbrin::manager;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTasks = 32;
constexpr int kCalls = 5'000;  // per case; a session accepts at most 16,384 request ids

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto count = ::write(fd, bytes.data(), bytes.size());
    if (count <= 0) std::abort();
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

struct Server {
  pid_t pid;
  int input;
  int output;
};

Server start_server(const std::filesystem::path& registry, const std::string& id) {
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);
    auto scope = open_manager_mcp_scope(false, registry.string(), id);
    if (!scope) ::_exit(2);
    ::_exit(run_manager_mcp_transport(*scope, STDIN_FILENO, STDOUT_FILENO) ? 0 : 1);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  return {pid, to_child[1], from_child[0]};
}

// Sends `calls` tool calls whose arguments are taken from `arguments` in turn, reads every reply
// and returns calls per second.
double calls_per_second(const Server& server, int first_id, int calls,
                        const std::vector<std::string>& arguments, std::size_t* reply_bytes) {
  std::thread writer([&] {
    for (int i = 0; i < calls; ++i) {
      write_all(server.input, R"({"jsonrpc":"2.0","id":)" + std::to_string(first_id + i) +
                                  R"(,"method":"tools/call","params":{"name":"manager_read","arguments":)" +
                                  arguments[static_cast<std::size_t>(i) % arguments.size()] + "}}\n");
    }
  });
  const auto start = Clock::now();
  std::string pending;
  char buffer[1 << 16];
  int replies = 0;
  while (replies < calls) {
    const auto count = ::read(server.output, buffer, sizeof buffer);
    if (count <= 0) std::abort();
    pending.append(buffer, static_cast<std::size_t>(count));
    std::size_t line_start = 0;
    for (std::size_t lf; (lf = pending.find('\n', line_start)) != std::string::npos; line_start = lf + 1) {
      const std::string_view reply(pending.data() + line_start, lf - line_start);
      if (!reply.starts_with(R"({"id":)") || reply.find(R"("isError":false)") == std::string_view::npos) {
        std::fprintf(stderr, "unexpected reply: %.*s\n", static_cast<int>(reply.size()), reply.data());
        std::abort();
      }
      *reply_bytes = lf - line_start;
      ++replies;
    }
    pending.erase(0, line_start);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  writer.join();
  return calls / seconds;
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velbrin-bench-XXXXXX").string();
  const std::filesystem::path base = ::mkdtemp(pattern.data());
  const auto placed = bench::place_bench_manager(base, kTasks);
  const std::string& id = placed.record.id;
  const Server server = start_server(base / "registry", id);
  write_all(
      server.input,
      R"({"jsonrpc":"2.0","id":"init","method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n");
  char byte = 0;
  while (byte != '\n') {
    if (::read(server.output, &byte, 1) != 1) std::abort();
  }

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"manager_read overview", {R"({"view":"overview"})"}},
      {"manager_read tasks page of 16", {R"({"view":"tasks","page":{"limit":16}})"}},
      {"manager_read tasks pages of 16, each written afresh", bench::distinct_task_pages(placed.record)},
  };
  int next_id = 0;
  for (const Case& c : cases) {
    std::size_t reply_bytes = 0;
    const double rate = calls_per_second(server, next_id, kCalls, c.arguments, &reply_bytes);
    next_id += kCalls;
    std::printf(
        "mcp tool calls over a pipe, %s (%zu-task Manager, %zu-byte replies): %.0f calls/s (aim 5,000)\n",
        c.name, kTasks, reply_bytes, rate);
  }
  ::close(server.input);
  int status = 0;
  ::waitpid(server.pid, &status, 0);
  ::close(server.output);
  std::filesystem::remove_all(base);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
