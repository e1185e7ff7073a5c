#include "runtime/status_notice.h"

#include <utility>

namespace velbrin::runtime {

void show_status_notice(StatusNoticeState& notice, std::string text) {
  notice.status_notice = StatusNotice{std::move(text), std::chrono::steady_clock::now()};
}

}  // namespace velbrin::runtime
