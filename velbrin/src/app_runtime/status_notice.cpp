#include "app_runtime/status_notice.h"

#include <utility>

namespace velbrin::app {

void show_status_notice(StatusNoticeState& notice, std::string text) {
  notice.status_notice = StatusNotice{std::move(text), std::chrono::steady_clock::now()};
}

}  // namespace velbrin::app
