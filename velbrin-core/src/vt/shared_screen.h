#pragma once

// The parser callback set that drives a screen shared with the interface: every callback locks
// the screen, runs its handler and unlocks, so the interface can read between callbacks.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vt/queued_change.h"
#include "vt/screen.h"
#include "vt/screen_mutex.h"
#include "vt/sub_params.h"

namespace velbrin::vt {

// A screen behind its mutex. `broken` is set when a handler failed part-way through a change;
// from then on the callbacks leave the screen alone.
struct LockedScreen {
  ScreenMutex mutex;
  TerminalScreen screen;
  bool broken = false;  // guarded by mutex

  explicit LockedScreen(TerminalScreen initial) : screen(std::move(initial)) {}
};

std::shared_ptr<LockedScreen> make_locked_screen(std::uint16_t cols, std::uint16_t rows);

// Collects the replies a screen makes while its lock is held, to hand them to the screen's own
// reply callback once it is unlocked, so that a slow or re-entrant reply path never holds it.
class HeldReplies {
 public:
  // While a scope lives (the screen locked) the screen's replies are collected.
  class Scope {
   public:
    Scope(HeldReplies& held, TerminalScreen& screen);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    HeldReplies& held_;
    TerminalScreen& screen_;
    ReplyCallback saved_;
  };

  // With the screen unlocked: delivers the collected replies in order.
  void deliver();

 private:
  std::vector<std::string> replies_;
  ReplyCallback deliver_;
};

class SharedScreen {
 public:
  explicit SharedScreen(std::shared_ptr<LockedScreen> target) : target_(std::move(target)) {}

  // Each printed character records one change, whether or not it was stored.
  void print(std::uint32_t ch);
  void print_run(std::span<const std::uint32_t> text);
  // The text with rendition changes and line breaks among it, each carried out as CSI ... m or
  // the control byte would be.
  void print_styled_run(std::span<const std::uint32_t> text, std::span<const QueuedChange> queued);
  void execute(std::uint8_t byte);
  // Device replies are collected while the screen is locked and handed to the reply callback
  // after it is unlocked, in order.
  void csi_dispatch(std::uint8_t final_byte, std::span<const std::uint16_t> params, SubParamMask sub_params,
                    std::span<const std::uint8_t> intermediates);
  // Whether the control sequence dispatched last would change nothing if it came again at once.
  bool last_sequence_settled() const { return settled_; }
  void esc_dispatch(std::uint8_t final_byte, std::span<const std::uint8_t> intermediates);
  void osc_dispatch(std::string_view text, bool bel_terminated);
  // A sequence or string that ended without a dispatch: REP does not repeat across it either.
  void sequence_dropped();

  const std::shared_ptr<LockedScreen>& target() const { return target_; }

  // Set while the caller holds the screen's lock for a whole chunk of output: the callbacks then
  // use the screen without locking it, and replies go to whatever reply callback the caller set.
  void set_lock_held(bool held) { lock_held_ = held; }

 private:
  // Runs a screen handler: under the screen lock unless it is held already, replies delivered
  // after unlocking when the handler may reply.
  template <class Handler>
  void run(Handler&& handler, bool may_reply = false);

  std::shared_ptr<LockedScreen> target_;
  bool lock_held_ = false;
  bool settled_ = false;
};

}  // namespace velbrin::vt
