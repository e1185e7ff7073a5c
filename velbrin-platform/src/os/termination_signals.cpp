#include "os/termination_signals.h"

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace velbrin::os {
namespace {

// A hang-up comes when the terminal the program was started from closes; its sessions still stop
// in order.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler can reach nothing but this: the write end of the installed pipe, -1 without one.
std::atomic<int> installed_pipe{-1};

void on_signal(int signal) {
  const int saved = errno;
  const int fd = installed_pipe.load();
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds a stop request; the byte may be dropped.
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

// Watches the signals and gives the actions they had before; a hang-up the program was started to
// ignore (as `nohup` does) stays ignored.
std::vector<struct sigaction> watch_signals() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  std::vector<struct sigaction> inherited(std::size(kSignals));
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], nullptr, &inherited[i]);
    if (kSignals[i] == SIGHUP && inherited[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kSignals[i], &action, nullptr);
  }
  return inherited;
}

}  // namespace

expected<TerminationSignals, std::string> TerminationSignals::install() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  UniqueFd read(fds[0]);
  UniqueFd write(fds[1]);
  int none = -1;
  if (!installed_pipe.compare_exchange_strong(none, write.get()))
    return fail(std::string("termination signals are already watched"));
  return TerminationSignals(std::move(read), std::move(write), watch_signals());
}

TerminationSignals::~TerminationSignals() {
  if (!write_.valid()) return;  // moved from
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &inherited_[i], nullptr);
  installed_pipe.store(-1);
}

std::vector<int> TerminationSignals::take() {
  std::vector<int> signals;
  unsigned char bytes[16];
  for (;;) {
    const ssize_t got = ::read(read_.get(), bytes, sizeof bytes);
    if (got <= 0) break;
    signals.insert(signals.end(), bytes, bytes + got);
  }
  return signals;
}

}  // namespace velbrin::os
