#pragma once

// What an agent session is doing, recomputed from everything the GUI knows about it, and the
// inputs the status polls leave for that computation.

#include <cstdint>

namespace velbrin::agent_state {

namespace attention_code {
inline constexpr std::uint16_t kExitedOther = 0;
inline constexpr std::uint16_t kExitedWithCode = 1;
inline constexpr std::uint16_t kWorking = 2;
inline constexpr std::uint16_t kIdle = 3;
inline constexpr std::uint16_t kNeedsAttention = 4;
inline constexpr std::uint16_t kReady = 5;  // idle with the agent's mode line on screen
inline constexpr std::uint16_t kExitedClean = 6;
}  // namespace attention_code

// Tags of states not taken from a live status.
inline constexpr std::uint16_t kExitRecordTag = 4;
inline constexpr std::uint16_t kRemoteEndedTag = 2;

struct AttentionState {
  std::uint16_t code = attention_code::kIdle;
  std::uint16_t payload = 0;
  std::uint16_t tag = 0;
  // Exact comparison; `same_attention` is the one that decides whether the views change.
  friend bool operator==(const AttentionState&, const AttentionState&) = default;
};

// Ended states (codes 0, 1 and 7) differ by tag, and those with an exit code by that code;
// every other state is its code alone.
bool same_attention(const AttentionState& a, const AttentionState& b);

// A status script's reading of an SSH session.
struct ScriptAttention {
  std::uint8_t tag = 0;
  std::uint16_t code = 0;
  std::uint16_t payload = 0;
  friend bool operator==(const ScriptAttention&, const ScriptAttention&) = default;
};

// Claude Code's own word on a pane: busy, asking for attention, or quiet.
enum class ClaudeActivity : std::uint8_t { Busy = 0, Attention = 1, Quiet = 2 };

}  // namespace velbrin::agent_state
