#pragma once
// One-time start codes. The address the desktop hands to the browser carries a code instead of
// the key; the page exchanges the code for the key on its first load, and from then on the
// address is worthless. The page file that carries an address to the browser goes with its code.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "orchestrator_web/launch_page.h"

namespace velbrin::orchestrator_web {

class StartCodes {
 public:
  using Clock = std::chrono::steady_clock;

  // A fresh code, valid for `lifetime` from `now`; fails when the random generator does.
  expected<std::string, std::string> issue(Clock::time_point now, std::chrono::milliseconds lifetime);

  // True once for a code that was issued and has not expired; a matching code is spent either way.
  bool redeem(std::string_view code, Clock::time_point now);

  // Keeps the page that carries an outstanding code until the code is spent, expires or gives
  // way to newer ones; removed at once when the code is no longer outstanding.
  void keep_page(std::string_view code, LaunchPage page);

 private:
  struct Issued {
    std::string code;
    Clock::time_point expires;
    std::optional<LaunchPage> page;
  };

  std::mutex mutex_;
  std::vector<Issued> issued_;  // oldest first
};

}  // namespace velbrin::orchestrator_web
