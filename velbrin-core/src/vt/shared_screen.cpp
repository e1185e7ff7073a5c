#include "vt/shared_screen.h"

#include <exception>
#include <string>
#include <vector>

#include "base/log.h"
#include "vt/control.h"
#include "vt/edit.h"
#include "vt/osc.h"

namespace velbrin::vt {
namespace {

void mark_broken(LockedScreen& target, std::string_view what) {
  target.broken = true;
  log::info(log::kApp, "terminal screen handler failed, the screen stops changing: {}", what);
}

// Runs a handler under the screen lock; a failure marks the screen broken instead of unwinding
// into the reader thread.
template <class Handler>
void run_locked(LockedScreen& target, Handler&& handler) {
  std::lock_guard lock(target.mutex);
  if (target.broken) return;
  try {
    handler(target.screen);
  } catch (const std::exception& error) {
    mark_broken(target, error.what());
  } catch (...) {
    mark_broken(target, "unknown error");
  }
}

// Runs a handler that may reply, delivering the replies once the screen is unlocked so that a
// slow or re-entrant reply path never holds the screen.
template <class Handler>
void run_with_replies(LockedScreen& target, Handler&& handler) {
  std::vector<std::string> replies;
  ReplyCallback deliver;
  run_locked(target, [&](TerminalScreen& screen) {
    if (!screen.reply_callback) {
      handler(screen);
      return;
    }
    struct Swap {
      TerminalScreen& screen;
      ReplyCallback saved;
      ~Swap() { screen.reply_callback = std::move(saved); }
    } swap{screen, std::move(screen.reply_callback)};
    screen.reply_callback = [&replies](std::string_view bytes) { replies.emplace_back(bytes); };
    handler(screen);
    if (!replies.empty()) deliver = swap.saved;
  });
  for (const std::string& reply : replies) {
    try {
      deliver(reply);
    } catch (const std::exception& error) {
      log::info(log::kApp, "terminal reply not delivered: {}", error.what());
    }
  }
}

bool may_reply(std::uint8_t final_byte) {
  return final_byte == 'c' || final_byte == 'n' || final_byte == 't';
}

}  // namespace

std::shared_ptr<LockedScreen> make_locked_screen(std::uint16_t cols, std::uint16_t rows) {
  return std::make_shared<LockedScreen>(new_terminal_screen(cols, rows));
}

void SharedScreen::print(std::uint32_t ch) {
  run_locked(*target_, [&](TerminalScreen& screen) {
    screen_print(screen, ch);
    record_change(screen);
  });
}

void SharedScreen::print_run(std::span<const std::uint32_t> text) {
  run_locked(*target_, [&](TerminalScreen& screen) {
    screen_print_run(screen, text);
    record_change(screen, text.size());
  });
}

void SharedScreen::execute(std::uint8_t byte) {
  run_locked(*target_, [&](TerminalScreen& screen) { screen_execute(screen, byte); });
}

void SharedScreen::csi_dispatch(std::uint8_t final_byte, std::span<const std::uint16_t> params,
                                SubParamMask sub_params, std::span<const std::uint8_t> intermediates) {
  auto handler = [&](TerminalScreen& screen) {
    screen_csi_dispatch(screen, final_byte, params, sub_params, intermediates);
  };
  if (may_reply(final_byte)) {
    run_with_replies(*target_, handler);
  } else {
    run_locked(*target_, handler);
  }
}

void SharedScreen::esc_dispatch(std::uint8_t final_byte, std::span<const std::uint8_t> intermediates) {
  run_locked(*target_,
             [&](TerminalScreen& screen) { screen_esc_dispatch(screen, final_byte, intermediates); });
}

void SharedScreen::osc_dispatch(std::string_view text, bool bel_terminated) {
  run_with_replies(*target_,
                   [&](TerminalScreen& screen) { screen_osc_dispatch(screen, text, bel_terminated); });
}

}  // namespace velbrin::vt
