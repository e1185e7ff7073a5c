/*
 * Runs each parser callback as a handler on the shared screen, choosing one of three ways in run:
 * directly when the caller holds the lock, under the lock, or under the lock with replies held
 * back. All three end in run_on_screen, which skips a broken screen and turns an exception into
 * the broken mark. Held replies go from the temporary callback a Scope installs into a list, and
 * reach the screen's own callback after the unlock.
 */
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

// Runs a handler on the screen; a failure marks the screen broken instead of unwinding into the
// reader thread.
template <class Handler>
void run_on_screen(LockedScreen& target, Handler&& handler) {
  if (target.broken) return;
  try {
    handler(target.screen);
  } catch (const std::exception& error) {
    mark_broken(target, error.what());
  } catch (...) {
    mark_broken(target, "unknown error");
  }
}

// Runs a handler under the screen lock.
template <class Handler>
void run_locked(LockedScreen& target, Handler&& handler) {
  std::lock_guard lock(target.mutex);
  run_on_screen(target, std::forward<Handler>(handler));
}

// Runs a handler that may reply; the replies are delivered once the screen is unlocked.
template <class Handler>
void run_with_replies(LockedScreen& target, Handler&& handler) {
  // Declared outside the locked part so that it outlives it; the Scope inside ends before the
  // unlock, even when the handler throws, so replies made before a failure are still delivered.
  HeldReplies replies;
  run_locked(target, [&](TerminalScreen& screen) {
    const HeldReplies::Scope collecting(replies, screen);
    handler(screen);
  });
  replies.deliver();
}

// Device attributes (c), status reports (n) and window reports (t); a replying sequence left out
// here would call the reply callback with the screen still locked.
bool may_reply(std::uint8_t final_byte) {
  return final_byte == 'c' || final_byte == 'n' || final_byte == 't';
}

}  // namespace

std::shared_ptr<LockedScreen> make_locked_screen(std::uint16_t cols, std::uint16_t rows) {
  return std::make_shared<LockedScreen>(new_terminal_screen(cols, rows));
}

HeldReplies::Scope::Scope(HeldReplies& held, TerminalScreen& screen)
    : held_(held), screen_(screen), saved_(std::move(screen.reply_callback)) {
  // The bytes are copied, since the view need not outlive the call.
  if (saved_) screen.reply_callback = [&held](std::string_view bytes) { held.replies_.emplace_back(bytes); };
}

HeldReplies::Scope::~Scope() {
  // Copied before the next line moves saved_ back; with no replies deliver_ stays unset, as
  // deliver then has nothing to call it for.
  if (!held_.replies_.empty()) held_.deliver_ = saved_;
  screen_.reply_callback = std::move(saved_);
}

void HeldReplies::deliver() {
  for (const std::string& reply : replies_) {
    // One failed reply does not hold back those after it.
    try {
      deliver_(reply);
    } catch (const std::exception& error) {
      log::info(log::kApp, "terminal reply not delivered: {}", error.what());
    }
  }
  replies_.clear();
}

template <class Handler>
void SharedScreen::run(Handler&& handler, bool may_reply) {
  if (lock_held_) return run_on_screen(*target_, std::forward<Handler>(handler));
  if (may_reply) return run_with_replies(*target_, std::forward<Handler>(handler));
  run_locked(*target_, std::forward<Handler>(handler));
}

void SharedScreen::print(std::uint32_t ch) {
  run([&](TerminalScreen& screen) {
    screen_print(screen, ch);
    record_change(screen);
  });
}

void SharedScreen::print_run(std::span<const std::uint32_t> text) {
  run([&](TerminalScreen& screen) {
    screen_print_run(screen, text);
    record_change(screen, text.size());
  });
}

void SharedScreen::print_styled_run(std::span<const std::uint32_t> text,
                                    std::span<const QueuedChange> queued) {
  run([&](TerminalScreen& screen) {
    screen_print_styled_run(screen, text, queued);
    if (!text.empty()) record_change(screen, text.size());
  });
}

void SharedScreen::execute(std::uint8_t byte) {
  run([&](TerminalScreen& screen) { screen_execute(screen, byte); });
}

void SharedScreen::csi_dispatch(std::uint8_t final_byte, std::span<const std::uint16_t> params,
                                SubParamMask sub_params, std::span<const std::uint8_t> intermediates) {
  // Cleared first because a broken screen or a throwing handler does not reach the assignment, and
  // an older answer must not stand for this sequence.
  settled_ = false;
  auto handler = [&](TerminalScreen& screen) {
    settled_ = screen_csi_dispatch(screen, final_byte, params, sub_params, intermediates);
  };
  run(handler, may_reply(final_byte));
}

void SharedScreen::esc_dispatch(std::uint8_t final_byte, std::span<const std::uint8_t> intermediates) {
  run([&](TerminalScreen& screen) { screen_esc_dispatch(screen, final_byte, intermediates); });
}

void SharedScreen::osc_dispatch(std::string_view text, bool bel_terminated) {
  run([&](TerminalScreen& screen) { screen_osc_dispatch(screen, text, bel_terminated); }, true);
}

void SharedScreen::sequence_dropped() {
  run([](TerminalScreen& screen) { end_repeatable_character(screen); });
}

}  // namespace velbrin::vt
