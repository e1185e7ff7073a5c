#include "orchestrator_web/start_codes.h"

#include <algorithm>

#include "orchestrator_web/bearer.h"
#include "orchestrator_web/server_state.h"

namespace velbrin::orchestrator_web {
namespace {

// Codes not yet used; the oldest goes first when another is issued.
constexpr std::size_t kOutstandingCodes = 8;

}  // namespace

expected<std::string, std::string> StartCodes::issue(Clock::time_point now,
                                                     std::chrono::milliseconds lifetime) {
  auto code = new_access_key();
  if (!code) return code;
  std::lock_guard lock(mutex_);
  std::erase_if(issued_, [&](const Issued& issued) { return issued.expires <= now; });
  if (issued_.size() >= kOutstandingCodes) issued_.erase(issued_.begin());
  issued_.push_back(Issued{*code, now + lifetime});
  return code;
}

bool StartCodes::redeem(std::string_view code, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Expired codes go first, and their pages with them.
  std::erase_if(issued_, [&](const Issued& issued) { return issued.expires <= now; });
  // Every outstanding code is compared in full, so the time taken tells nothing about any of them.
  auto found = issued_.end();
  for (auto it = issued_.begin(); it != issued_.end(); ++it) {
    if (secret_matches(code, it->code)) found = it;
  }
  if (found == issued_.end()) return false;
  issued_.erase(found);
  return true;
}

void StartCodes::keep_page(std::string_view code, LaunchPage page) {
  std::lock_guard lock(mutex_);
  for (Issued& issued : issued_) {
    if (issued.code == code) {
      issued.page = std::move(page);
      return;
    }
  }
}

}  // namespace velbrin::orchestrator_web
