#pragma once

// How full a Claude Code session's context window is: the last usage figures in the transcript
// against the window size its model name implies.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace velbrin::project_view {

class TailWindows;

struct ContextTokens {
  std::uint64_t used = 0;
  std::uint64_t window = 0;
  friend bool operator==(const ContextTokens&, const ContextTokens&) = default;
};

// Input plus cache tokens of the last usage line with a non-zero total.
std::optional<std::uint64_t> claude_last_context_used(std::string_view text);
std::optional<ContextTokens> claude_tail_context_tokens(const std::filesystem::path& transcript,
                                                        std::string_view model);
std::optional<ContextTokens> claude_tail_context_tokens(TailWindows& transcript, std::string_view model);

// A size written in the name ("[1m]", "(1,500k)", or "200k context"), else 1,000,000 for the
// large-window families, else 200,000.
std::uint64_t claude_context_window_tokens(std::string_view model);
std::optional<std::uint64_t> explicit_context_tokens(std::string_view model);

}  // namespace velbrin::project_view
