#include "agent_project.h"

#include "project_files.h"
#include "testing/eventually.h"

namespace velbrin::journeys {
namespace {

using namespace std::chrono_literals;

// The project row's agent chooser and the chooser's Claude chip, in the Projects panel.
constexpr int kChooserX = kViewStripWidth + 218, kChooserY = 198;
constexpr int kClaudeChipX = kViewStripWidth + 56, kClaudeChipY = 237;

}  // namespace

std::string claude_session_files_script() {
  // The script must set $id, $status and $task before these lines. Characters of $PWD other than
  // letters and digits become dashes: /tmp/a_b gives the folder -tmp-a-b.
  return "mkdir -p \"$HOME/.claude/sessions\"\n"
         "printf '{\"sessionId\":\"%s\",\"pid\":%s,\"cwd\":\"%s\",\"status\":\"%s\"}' $id $$ \"$PWD\" $status"
         " > \"$HOME/.claude/sessions/$$.json\"\n"
         "folder=\"$HOME/.claude/projects/$(printf '%s' \"$PWD\" | sed 's/[^A-Za-z0-9]/-/g')\"\n"
         "mkdir -p \"$folder\"\n"
         "printf '{\"type\":\"user\",\"timestamp\":\"2026-12-01T09:00:00Z\",\"sessionId\":\"%s\","
         "\"message\":{\"role\":\"user\",\"content\":\"%s\"}}\\n' $id \"$task\" > \"$folder/$id.jsonl\"\n";
}

AgentProject::AgentProject(const std::string& name, const std::string& folder_name,
                           const std::function<std::string(const std::filesystem::path&)>& agent,
                           std::map<std::string, std::string> config_files,
                           std::map<std::string, std::string> environment)
    : counter_(scratch_.path() / "launches"), folder_(scratch_.path() / folder_name) {
  const auto bin = scratch_.path() / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(folder_);
  write_program(bin / "claude", agent(counter_));
  // This entry and PATH below replace whatever the caller passed under the same keys.
  config_files["projects.toml"] = one_project_toml("p", name, folder_.string());
  environment["PATH"] = search_path_with(bin);
  journey_.emplace(
      JourneyOptions{.config_files = std::move(config_files), .environment = std::move(environment)});
}

int AgentProject::launches() const {
  const std::string text = file_bytes(counter_);
  // Empty text counts as no start; any other text must begin with a number, or std::stoi throws.
  return text.empty() ? 0 : std::stoi(text);
}

::testing::AssertionResult AgentProject::launch_claude() {
  const int before = launches();
  const Shot before_menu = journey_->settled_shot();
  journey_->click(kChooserX, kChooserY);
  // The chooser's row of agent chips opens under the project.
  const Rect chips{kClaudeChipX - 20, kClaudeChipY - 8, 140, 16};
  if (!testing_support::eventually([&] { return count_changed(before_menu, journey_->shot(), chips) > 50; },
                                   kHangDeadline))
    return ::testing::AssertionFailure() << "the agent chooser did not open";
  journey_->click(kClaudeChipX, kClaudeChipY);
  // An exact match: a counter that jumps from 0 to 2 between two looks fails at the deadline.
  if (testing_support::eventually([&] { return launches() == before + 1; }, kHangDeadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the agent was not started\n" << journey_->log();
}

}  // namespace velbrin::journeys
