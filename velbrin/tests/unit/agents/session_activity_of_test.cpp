// A status reader's record of a session's work as the Agent Dock's cards read it.

#include "agents/status/session_activity_of.h"

#include <gtest/gtest.h>

namespace velbrin::agents {
namespace {

using project_view::AgentThreadState;
using project_view::AgentThreadStatus;

// Sets the fields that the conversion is tested on. Two strings and two states look alike by
// position, so mind the order: name, role, task, action, state.
AgentThreadStatus thread(std::string name, std::optional<std::string> role, std::optional<std::string> task,
                         std::optional<std::string> action, AgentThreadState state) {
  AgentThreadStatus out;
  out.name = std::move(name);
  out.role = std::move(role);
  out.task = std::move(task);
  out.action = std::move(action);
  out.state = state;
  return out;
}

TEST(SessionActivityOf, SubAgentsAreLabelledByTheirTaskAndTypedByTheirRole) {
  struct Case {
    const char* name;
    AgentThreadStatus thread;
    agent_state::SubAgentEntry entry;
  };
  // The label is the task, or else the name; the kind is the role, or else the name. With neither
  // role nor name the kind is absent, not an empty string. Completed is kept as Done and Aborted
  // as Stopped.
  const std::vector<Case> cases{
      {"task and role",
       thread("Explore", "explorer", "Find the callers", "Grep · parse(", AgentThreadState::Running),
       {"Find the callers", "explorer", "Grep · parse(", std::nullopt, agent_state::SubAgentState::Running}},
      {"no task: the name labels it and types it",
       thread("Explore", std::nullopt, std::nullopt, std::nullopt, AgentThreadState::Completed),
       {"Explore", "Explore", std::nullopt, std::nullopt, agent_state::SubAgentState::Done}},
      {"no name and no role: no kind",
       thread("", std::nullopt, "Fix it", std::nullopt, AgentThreadState::Aborted),
       {"Fix it", std::nullopt, std::nullopt, std::nullopt, agent_state::SubAgentState::Stopped}},
  };
  for (const Case& c : cases) {
    project_view::SessionActivity read;
    read.subagents = {c.thread};
    const agent_state::SessionActivity kept = session_activity_of(read);
    // Stops the test on a wrong count, because the next line reads the first entry.
    ASSERT_EQ(kept.subagents.size(), 1u) << c.name;
    EXPECT_EQ(kept.subagents[0], c.entry) << c.name;
  }
}

TEST(SessionActivityOf, KeepsTheLinesAndTheSpawnedAgents) {
  project_view::SessionActivity read;
  read.summary = "Porting";
  read.task = "port the parser";
  read.action = "Edit · parse.cpp";
  // The launched agents keep their order under spawned_agents, and launched_task becomes
  // spawn_note.
  read.launched_agents = std::vector<std::string>{"Explore", "Plan"};
  read.launched_task = "look around";
  const agent_state::SessionActivity kept = session_activity_of(read);
  EXPECT_EQ(kept.summary, "Porting");
  EXPECT_EQ(kept.task, "port the parser");
  EXPECT_EQ(kept.action, "Edit · parse.cpp");
  EXPECT_EQ(kept.spawned_agents, (std::vector<std::string>{"Explore", "Plan"}));
  EXPECT_EQ(kept.spawn_note, "look around");
  // Names of launched agents make no sub-agent entries; those come from the record's own subagents
  // list, which is empty here.
  EXPECT_TRUE(kept.subagents.empty());
}

}  // namespace
}  // namespace velbrin::agents
