/*
 * Checks which messages the update function dispatches in answer to another one, when a project
 * row is opened, when the location picker is left and when it is finished. Dispatches records the
 * numbers reported during one send, so a chain reads as a list that begins with the message sent.
 * Where the number alone says too little, the tests also call open_project_row or
 * finish_location_picker directly and look at the message returned.
 */
#include "project_catalog/chained_messages.h"

#include <gtest/gtest.h>

#include "app/app_update.h"
#include "app_boot/boot_catalog.h"
#include "project_catalog/location_picker/finish.h"

namespace velbrin::project_catalog {
namespace {

// Every message number the update function dispatches, the chained ones included.
struct Dispatches {
  app::App app;
  std::vector<std::uint16_t> numbers;
  // The callback holds this object's address, so a Dispatches must stay where it was built: a copy
  // would still write into the numbers of the first.
  app::UpdateContext context{.on_dispatch = [this](std::uint16_t number) { numbers.push_back(number); }};

  runtime::Task send(runtime::AppMessage message) {
    // Leaves just the chain of the latest send in the list.
    numbers.clear();
    return app::app_update(app, std::move(message), context);
  }
};

TEST(ChainedMessages, AProjectRowStartsTheProjectsLastAgent) {
  Dispatches d;
  d.app.project_catalog.projects = {{{}, "p1", "velbrin", "/src/velbrin"}, {{}, "p2", "notes", "/src/notes"}};
  // Derived from the catalog, so the projects have to be filled in first.
  d.app.project_entries = app_boot::project_entries(d.app.project_catalog);
  // The first project's agent is kept under its name and the second's under its id, so the lookup
  // has to accept both keys.
  d.app.last_agent_by_project = {{"velbrin", session::AgentKind::Codex},
                                 {"p2", session::AgentKind::OpenCode}};
  const auto launched_agent = [&](std::string id) {
    // An id that matches no project yields no message, which the helper passes on as an empty
    // optional.
    const std::optional<runtime::AppMessage> next =
        open_project_row(d.app, d.app, OpenProjectRow{std::move(id)});
    return next ? std::optional<session::AgentKind>(next->get_if<LaunchProjectAgent>()->agent) : std::nullopt;
  };
  EXPECT_EQ(launched_agent("p1"), session::AgentKind::Codex);     // by name
  EXPECT_EQ(launched_agent("p2"), session::AgentKind::OpenCode);  // the id wins
  d.app.last_agent_by_project.clear();
  // With no agent recorded the launch falls back to Claude Code.
  EXPECT_EQ(launched_agent("p1"), session::AgentKind::ClaudeCode);
  EXPECT_EQ(launched_agent("gone"), std::nullopt);

  d.send(OpenProjectRow{"p1"});
  EXPECT_EQ(d.numbers, (std::vector<std::uint16_t>{110, 112}));
  // The chain ends after the row's own number, since there is no project to launch.
  d.send(OpenProjectRow{"gone"});
  EXPECT_EQ(d.numbers, (std::vector<std::uint16_t>{110}));
}

TEST(ChainedMessages, EscapeAndBackOfTheLocationPicker) {
  struct Case {
    std::optional<catalog_state::LocationTargetKind> target;  // none: no picker
    bool browsing;
    runtime::AppMessage message;
    std::vector<std::uint16_t> dispatched;
  };
  using L = catalog_state::LocationTargetKind;
  // Escape is 263 and Back is 264 when sent directly; 262 is the step that closes the picker.
  // Escape in a remote browser goes through Back, which stays in the picker, while a Local target
  // closes even when it is browsing. Without a picker nothing follows.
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
    if (c.target) d.app.location_picker = catalog_state::LocationPicker{*c.target, c.browsing};
    d.send(c.message);
    EXPECT_EQ(d.numbers, c.dispatched) << static_cast<int>(c.target.value_or(L::Local)) << c.browsing;
    // A chain ending in 262 must have removed the picker. In the other cases with a target it
    // stays, with browsing off. Cases without a target have no picker to look into, so their
    // numbers are the whole check.
    if (c.dispatched.back() == 262) {
      EXPECT_FALSE(d.app.location_picker) << "closed";
    } else if (c.target) {
      EXPECT_FALSE(d.app.location_picker->browsing);
    }
  }
  // Back in an SSH browser leaves it and gives the destination field the focus.
  Dispatches d;
  d.app.location_picker = catalog_state::LocationPicker{L::Ssh, true};
  // The focus request comes back in the returned task, even though Back was dispatched from within
  // Escape.
  const runtime::Task task = d.send(LocationPickerEscape{});
  ASSERT_EQ(task.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(task.items[0]).action,
            runtime::ToolkitAction(runtime::FocusTextInput{"velbrin-location-picker-ssh-destination", ""}));
  EXPECT_FALSE(d.app.location_picker->browsing);
}

TEST(ChainedMessages, FinishingThePickerStartsTheAgentThereOrSaysWhatIsMissing) {
  using L = catalog_state::LocationTargetKind;
  namespace target = projects::target;
  // One alias with all its fields and one with nothing but a name, to show what becomes of the
  // missing parts.
  const std::vector<catalog_state::SshAlias> aliases = {{"box", "10.0.0.2", "ann", 2200},
                                                        {"bare", {}, {}, {}}};
  struct Case {
    const char* name;
    catalog_state::LocationPicker picker;
    // A location means the launch goes ahead; a string is the failure text the picker must show.
    std::variant<agent_state::AgentLocation, std::string> expected;
  };
  const auto ssh_typed = [](std::string host, std::string user, std::string port) {
    catalog_state::LocationPicker picker{L::Ssh, true};
    // Makes the typed fields count rather than a selection from the alias list.
    picker.custom_destination = true;
    picker.ssh_host = std::move(host);
    picker.ssh_user = std::move(user);
    picker.ssh_port = std::move(port);
    return picker;
  };
  // There are two aliases, so selection 2 is the first index past the end.
  const auto ssh_alias = [&](std::optional<std::size_t> selection) {
    catalog_state::LocationPicker picker{L::Ssh, true};
    picker.ssh_aliases = aliases;
    picker.ssh_alias_selection = selection;
    return picker;
  };
  const auto wsl = [](std::optional<std::size_t> selection) {
    catalog_state::LocationPicker picker{L::Wsl, true};
    // A single distribution, so selection 0 is valid and 1 is already out of range.
    picker.wsl_distributions = {"Debian"};
    picker.wsl_selection = selection;
    return picker;
  };
  // An alias is launched under its own name, box, and not under its host name 10.0.0.2. Typed
  // fields lose their surrounding blanks: " h.example " becomes "h.example", a blank user becomes
  // empty and a blank port means none. "+22" reads as 22, while 0, 65536 and "22a" share one
  // message.
  const Case cases[] = {
      {"local", catalog_state::LocationPicker{L::Local, true}, agent_state::AgentLocation(target::Local{})},
      {"wsl", wsl(0), agent_state::AgentLocation(target::Wsl{"Debian"})},
      {"wsl without a choice", wsl(std::nullopt), std::string("No WSL distro selected")},
      {"wsl past the list", wsl(1), std::string("Selected WSL distro is out of range")},
      {"alias", ssh_alias(0), agent_state::AgentLocation(target::Ssh{"box", "ann", 2200})},
      {"alias without user or port", ssh_alias(1),
       agent_state::AgentLocation(target::Ssh{"bare", "", std::nullopt})},
      {"no alias", ssh_alias(std::nullopt), std::string("No SSH host selected")},
      {"alias past the list", ssh_alias(2), std::string("Selected host out of range")},
      {"typed", ssh_typed(" h.example ", " ", "+22"),
       agent_state::AgentLocation(target::Ssh{"h.example", "", 22})},
      {"typed without port", ssh_typed("h", "me", " "),
       agent_state::AgentLocation(target::Ssh{"h", "me", std::nullopt})},
      {"typed blank host", ssh_typed("  ", "me", ""), std::string("Host is required")},
      {"typed port 0", ssh_typed("h", "", "0"), std::string("Port must be 1..=65535")},
      {"typed port too large", ssh_typed("h", "", "65536"), std::string("Port must be 1..=65535")},
      {"typed port not a number", ssh_typed("h", "", "22a"), std::string("Port must be 1..=65535")},
  };
  for (const Case& c : cases) {
    Dispatches d;
    d.app.location_picker = c.picker;
    // The path and the agent are the same for all cases, so they are set here and not in the
    // helpers.
    d.app.location_picker->path = "/srv/app";
    d.app.location_picker->launch_agent = session::AgentKind::Codex;
    d.send(StartAtLocation{});
    if (const auto* location = std::get_if<agent_state::AgentLocation>(&c.expected)) {
      EXPECT_EQ(d.numbers, (std::vector<std::uint16_t>{278, 154})) << c.name;
      EXPECT_FALSE(d.app.location_picker) << c.name;
      // The successful start above has consumed the picker, so a second finish has nothing to
      // launch.
      const std::optional<runtime::AppMessage> launch = finish_location_picker(d.app);
      EXPECT_FALSE(launch) << "no picker any more";
      // The numbers do not show what the launch carries, so the same picker is set up again and
      // finished directly to compare path, location and agent.
      catalog_state::LocationPicker again = c.picker;
      again.path = "/srv/app";
      again.launch_agent = session::AgentKind::Codex;
      d.app.location_picker = again;
      EXPECT_EQ(finish_location_picker(d.app), runtime::AppMessage(agents::LaunchAgentInFolder{
                                                   "/srv/app", *location, session::AgentKind::Codex}))
          << c.name;
    } else {
      EXPECT_EQ(d.numbers, (std::vector<std::uint16_t>{278})) << c.name;
      // Guards the access to the failure text below.
      ASSERT_TRUE(d.app.location_picker) << c.name << ": the picker stays open";
      EXPECT_EQ(d.app.location_picker->failure, std::get<std::string>(c.expected)) << c.name;
    }
  }
}

}  // namespace
}  // namespace velbrin::project_catalog
