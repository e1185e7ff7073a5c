#pragma once

// A loopback release host for tests: serves whatever files the test publishes at their paths
// (404 elsewhere) and can change them between requests, as a host that re-publishes would. A held
// path is answered only once the test lets it go, so a test can look at the program meanwhile.

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "testing/http_stub_server.h"

namespace velbrin::test_support {

class ReleaseServer {
 public:
  ReleaseServer()
      : server_([this](const std::string& request) {
          const std::string path = http_test::request_path(request);
          std::unique_lock lock(mutex_);
          released_.wait(lock, [&] { return !held_.contains(path); });
          const auto found = files_.find(path);
          if (found == files_.end()) return http_test::HttpAnswer{404, "not here"};
          return found->second;
        }) {}

  void publish(const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    files_[path] = http_test::HttpAnswer{status, std::move(body)};
  }
  void withdraw(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.erase(path);
  }
  void hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert(path);
  }
  void let_go(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      held_.erase(path);
    }
    released_.notify_all();
  }
  // How often the path was asked for so far (a held request counts once it arrived).
  std::size_t asked(const std::string& path) const {
    std::size_t count = 0;
    for (const std::string& asked : paths()) count += asked == path;
    return count;
  }
  ~ReleaseServer() {
    {
      std::lock_guard lock(mutex_);
      held_.clear();
    }
    released_.notify_all();
  }

  std::string url(const std::string& path = "") const { return server_.url(path); }
  // The paths asked for, in order.
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const std::string& request : server_.requests()) out.push_back(http_test::request_path(request));
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, http_test::HttpAnswer> files_;
  std::set<std::string> held_;
  http_test::HttpStubServer server_;  // last: its thread stops before the files go
};

}  // namespace velbrin::test_support
