#pragma once
// A plain HTTP client over a real loopback socket, and a host started in-process for it.

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orchestrator_web/web_host.h"

namespace velbrin::orchestrator_web::testing_web {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// The text of the string member `key` in a compact document; "<missing>" when there is none.
inline std::string member_text(const std::string& body, std::string_view key) {
  const std::string marker = "\"" + std::string(key) + "\":\"";
  const auto start = body.find(marker);
  if (start == std::string::npos) return "<missing>";
  const auto from = start + marker.size();
  return body.substr(from, body.find('"', from) - from);
}

struct Answer {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class Client {
 public:
  explicit Client(std::uint16_t port) : socket_(context_) {
    socket_.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
  }
  // The host may answer and stop reading before the whole request is sent.
  void send(std::string_view raw) {
    boost::system::error_code ignored;
    asio::write(socket_, asio::buffer(raw), ignored);
  }
  Answer receive() {
    http::response<http::string_body> response;
    http::read(socket_, buffer_, response);
    Answer answer{static_cast<int>(response.result_int()), {}, response.body()};
    for (const auto& field : response) answer.headers.emplace_back(field.name_string(), field.value());
    return answer;
  }
  // Whether the host closed the connection.
  bool closed() {
    char byte;
    boost::system::error_code ec;
    socket_.read_some(asio::buffer(&byte, 1), ec);
    return ec == asio::error::eof || ec == asio::error::connection_reset;
  }

 private:
  asio::io_context context_;
  tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
};

struct RunningHost {
  std::shared_ptr<WebHostHandle> handle;
  std::uint16_t port = 0;
  std::string address;
  std::string key;

  // Learns the key as the page does: by exchanging a start code.
  explicit RunningHost(WebHostOptions options) {
    auto started = start_orchestrator_web_server(options);
    EXPECT_TRUE(started) << (started ? "" : started.error());
    handle = *started;
    const std::string workbench = new_workbench();
    const auto slash = workbench.find('/', 7);
    address = workbench.substr(7, slash - 7);
    port = static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
    const Answer answer = redeem(code_of(workbench));
    EXPECT_EQ(answer.status, 200) << answer.body;
    key = member_text(answer.body, "key");
  }

  std::string new_workbench() const {
    auto workbench = handle->new_workbench_address();
    EXPECT_TRUE(workbench) << (workbench ? "" : workbench.error());
    return workbench.value_or("");
  }
  static std::string code_of(const std::string& workbench) {
    return workbench.substr(workbench.find("#code=") + 6);
  }
  // Exchanges a start code for the key, as the page does on its first load.
  Answer redeem(std::string_view code) const {
    return raw("POST /start HTTP/1.1\r\nHost: " + address + "\r\nAuthorization: Bearer " + std::string(code) +
               "\r\nContent-Length: 0\r\n\r\n");
  }

  std::string api_head(std::size_t length, std::string_view extra = {}) const {
    return "POST /api HTTP/1.1\r\nHost: " + address + "\r\nAuthorization: Bearer " + key +
           "\r\nContent-Type: application/json\r\n" + std::string(extra) +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  }
  Answer raw(std::string_view request) const {
    Client client(port);
    client.send(request);
    return client.receive();
  }
  Answer api(std::string_view body) const { return raw(api_head(body.size()) + std::string(body)); }
  Answer get(std::string_view target, std::string_view extra = {}) const {
    return raw("GET " + std::string(target) + " HTTP/1.1\r\nHost: " + address + "\r\n" + std::string(extra) +
               "\r\n");
  }
};

}  // namespace velbrin::orchestrator_web::testing_web
