#include "vt/parser_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velbrin::vt {
namespace {

// Only reachable with a snapshot that skipped validation.
template <class List, class Slots>
std::uint8_t copy_into_slots(const List& list, Slots& slots) {
  if (list.size() > slots.size()) {
    std::fputs("Out of bounds access\n", stderr);
    std::abort();
  }
  std::copy(list.begin(), list.end(), slots.begin());
  return static_cast<std::uint8_t>(list.size());
}

}  // namespace

relay::ParserSnapshot parser_snapshot(const VtParserState& state) {
  relay::ParserSnapshot out;
  out.state = static_cast<relay::ParserState>(state.state);
  // In the ground state the sequence read last means nothing (see VtParserState's operator==).
  if (state.state != ParserState::Ground) {
    const std::size_t params = std::min<std::size_t>(state.param_count, kMaxParams);
    out.params.assign(state.params.begin(), state.params.begin() + static_cast<std::ptrdiff_t>(params));
    out.param_started = state.param_has_digits;
    out.current_param = state.param_value;
    const std::size_t intermediates = std::min<std::size_t>(state.intermediate_count, kMaxIntermediates);
    out.intermediates.assign(state.intermediates.begin(),
                             state.intermediates.begin() + static_cast<std::ptrdiff_t>(intermediates));
  }
  const std::size_t osc = std::min<std::size_t>(state.osc_len, kMaxOscBytes);
  if (state.osc_overflow) {
    // An overflowed string is never dispatched, so its bytes (or an earlier string's, for a
    // control string that stores none) do not leave the host; only its length matters.
    out.osc_buffer.assign(osc, 0);
  } else {
    out.osc_buffer.assign(state.osc_buffer.begin(),
                          state.osc_buffer.begin() + static_cast<std::ptrdiff_t>(osc));
  }
  out.osc_overflow = state.osc_overflow;
  out.utf8_partial = state.utf8_value;
  out.utf8_remaining = state.utf8_pending;
  return out;
}

expected<VtParser<SharedScreen>, relay::SnapshotValidationError> restore_parser_state(
    std::shared_ptr<LockedScreen> screen, relay::ParserSnapshot snapshot) {
  if (auto checked = relay::validate_snapshot_parser_state(snapshot); !checked) return fail(checked.error());
  VtParser<SharedScreen> parser{SharedScreen(std::move(screen))};
  VtParserState& state = parser.parser_state();
  state.state = static_cast<ParserState>(snapshot.state);
  state.param_count = copy_into_slots(snapshot.params, state.params);
  state.param_value = snapshot.current_param;
  state.param_has_digits = snapshot.param_started;
  state.intermediate_count = copy_into_slots(snapshot.intermediates, state.intermediates);
  const std::size_t osc = snapshot.osc_buffer.size();
  if (osc > state.osc_buffer.size()) {
    std::fputs("Out of bounds access\n", stderr);
    std::abort();
  }
  std::copy(snapshot.osc_buffer.begin(), snapshot.osc_buffer.end(), state.osc_buffer.begin());
  state.osc_len = static_cast<std::uint16_t>(osc);
  state.osc_overflow = snapshot.osc_overflow;
  state.utf8_value = snapshot.utf8_partial;
  state.utf8_pending = snapshot.utf8_remaining;
  return parser;
}

}  // namespace velbrin::vt
