#pragma once

// The sections of the Codex memory transfer checklist.

#include <cstdint>

namespace velbrin::agents {

// The seven sections of the Codex memory transfer checklist, in display order.
enum class MemoryTransferOption : std::uint8_t {
  AgentsRules,
  MemoryFile,
  ImportedArchive,
  Workflows,
  HooksGates,
  PromptHistory,
  DryRunFirst,
};

}  // namespace velbrin::agents
