// The words stored records name agents and pane kinds by, read back the way every reader does.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "agent_state/agent_names.h"
#include "agent_state/last_agent.h"
#include "agents/launcher/agent_session_launch.h"
#include "pane_table/pane_table.h"
#include "scheduled_input/scheduled_binding.h"

namespace velbrin {
namespace {

using pane_table::SessionKind;
using session::AgentKind;

// Shell is the row that differs: it has a word but no agent, so agent_of_key has to return nullopt
// for it and the agent_key check is skipped. The three agent rows go the whole way round, from
// kind to word to agent and back to the same word.
TEST(AgentWords, EachKindHasOneWordThatReadsBack) {
  struct Case {
    SessionKind kind;
    std::string_view word;
    std::optional<AgentKind> agent;
    std::string_view display;
  };
  for (const Case& c : {Case{SessionKind::ClaudeCode, "claude", AgentKind::ClaudeCode, "Claude Code"},
                        Case{SessionKind::Codex, "codex", AgentKind::Codex, "Codex"},
                        Case{SessionKind::OpenCode, "opencode", AgentKind::OpenCode, "OpenCode"},
                        Case{SessionKind::Shell, "shell", std::nullopt, "shell"}}) {
    EXPECT_EQ(pane_table::session_kind_word(c.kind), c.word);
    EXPECT_EQ(agent_state::agent_of_key(c.word), c.agent) << c.word;
    if (c.agent) {
      EXPECT_EQ(agent_state::agent_key(*c.agent), c.word);
    }
    // This lookup returns a plain AgentKind and so cannot say "none": for "shell" the expected
    // answer is ClaudeCode, where agent_of_key gave nullopt.
    EXPECT_EQ(agent_state::launched_agent_kind(c.word), c.agent.value_or(AgentKind::ClaudeCode)) << c.word;
    EXPECT_EQ(scheduled_input::agent_display_name(c.word), c.display);
  }
}

TEST(AgentWords, OtherWordsNameNoAgent) {
  // Matching is exact: a capital in "Codex", the trailing space of "claude " and the longer
  // "claude-code" each miss.
  for (const std::string_view word : {"", "Codex", "claude ", "aider", "claude-code"}) {
    EXPECT_EQ(agent_state::agent_of_key(word), std::nullopt) << word;
    EXPECT_EQ(agent_state::launched_agent_kind(word), AgentKind::ClaudeCode) << word;
    EXPECT_EQ(scheduled_input::agent_display_name(word), word) << "shown as stored";
  }
}

}  // namespace
}  // namespace velbrin
