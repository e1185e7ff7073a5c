#include "handlers/chained_messages.h"

#include <gtest/gtest.h>

#include "app/app_update.h"

namespace velbrin::app {
namespace {

// Every message number the update function dispatches, the chained ones included.
struct Dispatches {
  App app;
  std::vector<std::uint16_t> numbers;
  UpdateContext context{.on_dispatch = [this](std::uint16_t number) { numbers.push_back(number); }};

  Task send(AppMessage message) {
    numbers.clear();
    return app_update(app, std::move(message), context);
  }
};

TEST(ChainedMessages, AProjectRowStartsTheProjectsLastAgent) {
  Dispatches d;
  d.app.project_catalog.projects = {{{}, "p1", "velbrin", "/src/velbrin"}, {{}, "p2", "notes", "/src/notes"}};
  d.app.last_agent_by_project = {{"velbrin", AgentKind::Codex}, {"p2", AgentKind::OpenCode}};
  const auto launched_agent = [&](std::string id) {
    const std::optional<AppMessage> next = handlers::open_project_row(d.app, OpenProjectRow{std::move(id)});
    return next ? std::optional<AgentKind>(next->get_if<LaunchProjectAgent>()->agent) : std::nullopt;
  };
  EXPECT_EQ(launched_agent("p1"), AgentKind::Codex);     // by name
  EXPECT_EQ(launched_agent("p2"), AgentKind::OpenCode);  // the id wins
  d.app.last_agent_by_project.clear();
  EXPECT_EQ(launched_agent("p1"), AgentKind::ClaudeCode);
  EXPECT_EQ(launched_agent("gone"), std::nullopt);

  d.send(OpenProjectRow{"p1"});
  EXPECT_EQ(d.numbers, (std::vector<std::uint16_t>{110, 112}));
  d.send(OpenProjectRow{"gone"});
  EXPECT_EQ(d.numbers, (std::vector<std::uint16_t>{110}));
}

TEST(ChainedMessages, EscapeAndBackOfTheLocationPicker) {
  struct Case {
    std::optional<LocationTargetKind> target;  // none: no picker
    bool browsing;
    AppMessage message;
    std::vector<std::uint16_t> dispatched;
  };
  using L = LocationTargetKind;
  const Case cases[] = {
      {std::nullopt, false, LocationPickerEscape{}, {263}},
      {L::Local, true, LocationPickerEscape{}, {263, 262}},
      {L::Ssh, false, LocationPickerEscape{}, {263, 262}},
      {L::Ssh, true, LocationPickerEscape{}, {263, 264}},
      {L::Wsl, true, LocationPickerEscape{}, {263, 264}},
      {std::nullopt, false, LocationPickerBack{}, {264}},
      {L::Local, false, LocationPickerBack{}, {264, 262}},
      {L::Wsl, true, LocationPickerBack{}, {264}},
  };
  for (const Case& c : cases) {
    Dispatches d;
    if (c.target) d.app.location_picker = LocationPicker{*c.target, c.browsing};
    d.send(c.message);
    EXPECT_EQ(d.numbers, c.dispatched) << static_cast<int>(c.target.value_or(L::Local)) << c.browsing;
    if (c.target && *c.target != L::Local) {
      EXPECT_FALSE(d.app.location_picker->browsing);
    }
  }
  // Back in an SSH browser leaves it and gives the destination field the focus.
  Dispatches d;
  d.app.location_picker = LocationPicker{L::Ssh, true};
  const Task task = d.send(LocationPickerEscape{});
  ASSERT_EQ(task.items.size(), 1u);
  EXPECT_EQ(std::get<ActionItem>(task.items[0]).action,
            ToolkitAction(FocusTextInput{"velbrin-location-picker-ssh-destination", ""}));
  EXPECT_FALSE(d.app.location_picker->browsing);
}

}  // namespace
}  // namespace velbrin::app
