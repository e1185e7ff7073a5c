#pragma once
// One-time start codes. The address the desktop hands to the browser carries a code instead of
// the key, since every local user can read a browser's command line; the page exchanges the code
// for the key on its first load, and from then on the address is worthless.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace velbrin::orchestrator_web {

class StartCodes {
 public:
  using Clock = std::chrono::steady_clock;

  // A fresh code, valid for `lifetime` from `now`; fails when the random generator does.
  expected<std::string, std::string> issue(Clock::time_point now, std::chrono::milliseconds lifetime);

  // True once for a code that was issued and has not expired; a matching code is spent either way.
  bool redeem(std::string_view code, Clock::time_point now);

 private:
  struct Issued {
    std::string code;
    Clock::time_point expires;
  };

  std::mutex mutex_;
  std::vector<Issued> issued_;  // oldest first
};

}  // namespace velbrin::orchestrator_web
