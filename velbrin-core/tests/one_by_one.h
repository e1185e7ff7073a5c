#pragma once

// The shared-screen callbacks without the run entry point: the parser then prints one character
// at a time, the reference for the batched path.

#include <cstdint>
#include <span>
#include <string_view>

#include "vt/parser.h"
#include "vt/shared_screen.h"

namespace velbrin::vt::testing {

struct OneByOne {
  SharedScreen inner;
  void print(std::uint32_t ch) { inner.print(ch); }
  void execute(std::uint8_t byte) { inner.execute(byte); }
  void csi_dispatch(std::uint8_t f, std::span<const std::uint16_t> p, SubParamMask s,
                    std::span<const std::uint8_t> i) {
    inner.csi_dispatch(f, p, s, i);
  }
  void esc_dispatch(std::uint8_t f, std::span<const std::uint8_t> i) { inner.esc_dispatch(f, i); }
  void osc_dispatch(std::string_view text, bool bel) { inner.osc_dispatch(text, bel); }
  void sequence_dropped() { inner.sequence_dropped(); }
};
static_assert(!VtRunCallbacks<OneByOne>);

}  // namespace velbrin::vt::testing
