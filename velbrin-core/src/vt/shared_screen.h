#pragma once

// The parser callback set that drives a screen shared with the interface: every callback locks
// the screen, runs its handler and unlocks, so the interface can read between callbacks.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "vt/screen.h"
#include "vt/sub_params.h"

namespace velbrin::vt {

// A screen behind its mutex. `broken` is set when a handler failed part-way through a change;
// from then on the callbacks leave the screen alone.
struct LockedScreen {
  std::mutex mutex;
  TerminalScreen screen;
  bool broken = false;  // guarded by mutex

  explicit LockedScreen(TerminalScreen initial) : screen(std::move(initial)) {}
};

std::shared_ptr<LockedScreen> make_locked_screen(std::uint16_t cols, std::uint16_t rows);

class SharedScreen {
 public:
  explicit SharedScreen(std::shared_ptr<LockedScreen> target) : target_(std::move(target)) {}

  // Each printed character records one change, whether or not it was stored.
  void print(std::uint32_t ch);
  void print_run(std::span<const std::uint32_t> text);
  void execute(std::uint8_t byte);
  // Device replies are collected while the screen is locked and handed to the reply callback
  // after it is unlocked, in order.
  void csi_dispatch(std::uint8_t final_byte, std::span<const std::uint16_t> params, SubParamMask sub_params,
                    std::span<const std::uint8_t> intermediates);
  void esc_dispatch(std::uint8_t final_byte, std::span<const std::uint8_t> intermediates);
  void osc_dispatch(std::string_view text, bool bel_terminated);

  const std::shared_ptr<LockedScreen>& target() const { return target_; }

 private:
  std::shared_ptr<LockedScreen> target_;
};

}  // namespace velbrin::vt
