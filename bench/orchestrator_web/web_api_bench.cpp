// Web API read requests per second: the loopback web host started in-process on a Manager, and
// clients sending POST /api reads back to back over keep-alive connections, one thread per
// connection, as the browser client does. Aim: at least 5,000 reads per second.
// The host keeps the answers it wrote for an unchanged Manager; the last case asks more distinct
// pages in turn than it keeps, so that every answer is written afresh.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "manager_support/bench_manager.h"
#include "orchestrator_web/web_host.h"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTasks = 32;
constexpr int kRequestsPerConnection = 4'000;

struct Host {
  std::string address;  // "127.0.0.1:<port>"
  std::uint16_t port = 0;
  std::string key;
};

// The host's address and its key, learnt as the page learns it: by exchanging the start code.
Host host_of(const std::string& workbench) {
  Host host;
  const auto slash = workbench.find('/', 7);
  host.address = workbench.substr(7, slash - 7);
  host.port = static_cast<std::uint16_t>(std::stoi(host.address.substr(host.address.find(':') + 1)));
  asio::io_context context;
  tcp::socket socket(context);
  socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), host.port));
  http::request<http::empty_body> request(http::verb::post, "/start", 11);
  request.set(http::field::host, host.address);
  request.set(http::field::authorization, "Bearer " + workbench.substr(workbench.find("#code=") + 6));
  request.prepare_payload();
  http::write(socket, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(socket, buffer, response);
  const std::string marker = R"("key":")";
  const auto at = response.body().find(marker);
  if (response.result_int() != 200 || at == std::string::npos) {
    std::fprintf(stderr, "the start code was refused: %s\n", response.body().c_str());
    std::abort();
  }
  host.key = response.body().substr(at + marker.size(), 64);
  return host;
}

// Sends `count` reads on one keep-alive connection, their bodies taken from `bodies` in turn; the
// size of the last answer goes to `bytes`.
void read_back_to_back(const Host& host, const std::vector<std::string>& bodies, int count,
                       std::size_t* bytes) {
  asio::io_context context;
  tcp::socket socket(context);
  socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), host.port));
  std::vector<http::request<http::string_body>> requests;
  for (const std::string& body : bodies) {
    http::request<http::string_body>& request = requests.emplace_back(http::verb::post, "/api", 11);
    request.set(http::field::host, host.address);
    request.set(http::field::authorization, "Bearer " + host.key);
    request.set(http::field::content_type, "application/json");
    request.keep_alive(true);
    request.body() = body;
    request.prepare_payload();
  }
  boost::beast::flat_buffer buffer;
  for (int i = 0; i < count; ++i) {
    http::write(socket, requests[static_cast<std::size_t>(i) % requests.size()]);
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    if (response.result_int() != 200 || !response.keep_alive()) {
      std::fprintf(stderr, "unexpected answer %u: %s\n", response.result_int(), response.body().c_str());
      std::abort();
    }
    *bytes = response.body().size();
  }
}

double reads_per_second(const Host& host, const std::vector<std::string>& bodies, int connections,
                        std::size_t* bytes) {
  std::vector<std::thread> clients;
  std::vector<std::size_t> sizes(static_cast<std::size_t>(connections));
  const auto start = Clock::now();
  for (int c = 0; c < connections; ++c)
    clients.emplace_back(read_back_to_back, std::cref(host), std::cref(bodies), kRequestsPerConnection,
                         &sizes[static_cast<std::size_t>(c)]);
  for (auto& client : clients) client.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  *bytes = sizes.front();
  return connections * kRequestsPerConnection / seconds;
}

}  // namespace

int main() {
  using namespace velbrin;
  std::string pattern = (std::filesystem::temp_directory_path() / "velbrin-bench-XXXXXX").string();
  const std::filesystem::path base = ::mkdtemp(pattern.data());
  const auto placed = manager::bench::place_bench_manager(base, kTasks);
  const std::string& id = placed.record.id;
  {
    auto started = orchestrator_web::start_orchestrator_web_server(
        orchestrator_web::WebHostOptions{base / "registry", std::nullopt, std::nullopt, 0, std::nullopt});
    if (!started) {
      std::fprintf(stderr, "web host did not start: %s\n", started.error().c_str());
      return 1;
    }
    auto workbench = (*started)->new_workbench_address();
    if (!workbench) {
      std::fprintf(stderr, "no start code: %s\n", workbench.error().c_str());
      return 1;
    }
    const Host host = host_of(*workbench);

    struct Case {
      const char* name;
      std::vector<std::string> queries;
    };
    const Case cases[] = {
        {"read overview", {R"({"view":"overview"})"}},
        {"read tasks page of 16", {R"({"view":"tasks","page":{"limit":16}})"}},
        {"read tasks pages of 16, each written afresh", manager::bench::distinct_task_pages(placed.record)},
    };
    for (const Case& c : cases) {
      std::vector<std::string> bodies;
      for (const std::string& query : c.queries)
        bodies.push_back(R"({"action":"read","manager_id":")" + id + R"(","query":)" + query + "}");
      for (const int connections : {1, 4}) {
        std::size_t bytes = 0;
        const double rate = reads_per_second(host, bodies, connections, &bytes);
        std::printf(
            "web API reads over keep-alive loopback, %s (%zu-task Manager, %zu-byte answers, %d "
            "connection%s): %.0f reads/s (aim 5,000)\n",
            c.name, kTasks, bytes, connections, connections == 1 ? "" : "s", rate);
      }
    }
  }
  std::filesystem::remove_all(base);
  return 0;
}
