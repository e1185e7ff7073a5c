/*
 * A single thread accepts a connection, reads and records its request, asks the responder and
 * sends the answer before it takes the next, so a slow responder holds up later clients. The
 * fixed-answer constructor only wraps its answer in a responder that sleeps first. The record is
 * shared with the test's thread under a mutex, and the destructor ends the loop through the
 * listening socket before it joins the thread.
 */
#pragma once

// A loopback HTTP server for request tests: answers every request with one canned answer
// (optionally after a delay), or with what a responder makes of the request, and keeps the raw
// requests it received.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velbrin::http_test {

struct HttpAnswer {
  int status = 200;
  std::string body;
};

// Called on the server's thread with the whole raw request.
using HttpResponder = std::function<HttpAnswer(const std::string& request)>;

// The path of a raw request's first line ("POST /a/b HTTP/1.1" gives "/a/b").
inline std::string request_path(const std::string& request) {
  const std::size_t start = request.find(' ');
  if (start == std::string::npos) return {};
  const std::size_t end = request.find(' ', start + 1);
  // For "POST /a/b HTTP/1.1" the spaces are at 4 and 9, so this takes 4 characters from 5. With no
  // second space the rest of the text is returned.
  return request.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

class HttpStubServer {
 public:
  HttpStubServer(int status, std::string body, std::chrono::milliseconds delay = {})
      : HttpStubServer([answer = HttpAnswer{status, std::move(body)}, delay](const std::string&) {
          std::this_thread::sleep_for(delay);
          return answer;
        }) {}

  explicit HttpStubServer(HttpResponder responder) : responder_(std::move(responder)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    // The address was bound with port 0, which lets the system pick a free one; getsockname tells
    // which, for url.
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since serve uses the listener and the other members at once.
    thread_ = std::thread([this] { serve(); });
  }
  HttpStubServer(const HttpStubServer&) = delete;
  HttpStubServer& operator=(const HttpStubServer&) = delete;
  ~HttpStubServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    // A request already being handled is finished first, so a responder's delay also delays
    // destruction.
    thread_.join();
  }

  std::string url(std::string_view path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (true) {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      std::string request = read_request(connection);
      {
        // Recorded before the answer goes out, so a client that has its answer finds its request
        // in requests(). The lock ends before the responder runs, which may therefore call
        // requests() itself.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
      }
      const HttpAnswer reply = responder_(request);
      const std::string answer = "HTTP/1.1 " + std::to_string(reply.status) +
                                 " Stub\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + reply.body;
      std::size_t sent = 0;
      while (sent < answer.size()) {
        // A client that has hung up makes send fail here instead of raising SIGPIPE, which would
        // end the test program.
        const ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::close(connection);
    }
  }

  static std::string read_request(int connection) {
    std::string text;
    char buffer[4096];
    std::size_t wanted = std::string::npos;
    while (wanted == std::string::npos || text.size() < wanted) {
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      const std::size_t end = text.find("\r\n\r\n");
      if (end != std::string::npos && wanted == std::string::npos) {
        // The total is fixed once the blank line arrives: with it at 100 and a length of 5,
        // reading goes on to 100 + 4 + 5 = 109 bytes. A match past the blank line belongs to the
        // body and is ignored; without the header the request ends at the blank line.
        const std::size_t length = text.find("Content-Length: ");
        wanted = end + 4 +
                 (length != std::string::npos && length < end ? std::stoul(text.substr(length + 16)) : 0);
      }
    }
    return text;
  }

  HttpResponder responder_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

}  // namespace velbrin::http_test
