/*
 * Compares two attention states the way the views see them: ended states by more than their code,
 * all others by code alone.
 */
#include "agent_state/attention_state.h"

namespace velbrin::agent_state {
namespace {

constexpr std::uint16_t kStatusEnded = 7;  // only a live status supplies it

bool ended_class(std::uint16_t code) {
  return code == attention_code::kExitedOther || code == attention_code::kExitedWithCode ||
         code == kStatusEnded;
}
bool carries_exit_code(std::uint16_t code) {
  return code == attention_code::kExitedWithCode || code == kStatusEnded;
}

}  // namespace

// Codes 1 and 7 with equal tag and payload match, while code 0 matches only code 0 and ignores the
// payload.
bool same_attention(const AttentionState& a, const AttentionState& b) {
  if (!ended_class(a.code)) return a.code == b.code;
  if (!ended_class(b.code) || a.tag != b.tag) return false;
  if (carries_exit_code(a.code)) return carries_exit_code(b.code) && a.payload == b.payload;
  return b.code == attention_code::kExitedOther;
}

}  // namespace velbrin::agent_state
