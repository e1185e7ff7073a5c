/*
 * Points descriptor 2 of the whole process at a temporary file, so output from other threads is
 * caught too, and puts the old descriptor back at the end. Waiting works by reading that file
 * again from its start.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>

#include "tests/support/broker_client.h"

namespace velbrin::broker::testing {

StderrCapture::StderrCapture() {
  char name[] = "/tmp/velbrin-broker-events-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  path_ = name;
  // Text buffered before the capture must still reach the old standard error.
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
}

StderrCapture::~StderrCapture() {
  std::fflush(stderr);
  // A failed test shows the event log it produced.
  if (::testing::Test::HasFailure() || std::uncaught_exceptions() > 0) {
    // Goes to standard output because standard error still leads into the file being read.
    for (const auto& line : lines()) std::fprintf(stdout, "event: %s\n", line.c_str());
  }
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  ::unlink(path_.c_str());
}

std::vector<std::string> StderrCapture::lines() const {
  std::ifstream in(path_);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    // Only lines that open like a JSON object count as events.
    if (!line.empty() && line.front() == '{') out.push_back(line);
  }
  return out;
}

bool StderrCapture::wait_for(const std::vector<std::string>& fragments,
                             std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (const auto& line : lines()) {
      bool all = true;
      for (const auto& fragment : fragments) all = all && line.find(fragment) != std::string::npos;
      if (all) return true;
    }
    // Tested after the scan, so even a zero time-out looks once, and events written before the
    // call match too.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace velbrin::broker::testing
