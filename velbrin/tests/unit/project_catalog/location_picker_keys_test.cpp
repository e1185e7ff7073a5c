// Keys that reach the window while the location picker is open.

#include "project_catalog/location_picker/keys.h"

#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "app/app_update.h"

namespace velbrin::project_catalog {
namespace {

using runtime::NamedKey;

// Wraps a logical key in a press event and leaves the event's other fields at their defaults.
runtime::KeyPressed key(runtime::LogicalKey logical) { return runtime::KeyPressed{std::move(logical)}; }

TEST(LocationPickerKeys, EveryKeyIsThePickersAndOnlyTheHostStepMovesAndConnects) {
  struct Case {
    std::optional<catalog_state::LocationTargetKind> target;  // none: no picker
    bool browsing;
    runtime::LogicalKey pressed;
    runtime::PickerKey expected;
  };
  using L = catalog_state::LocationTargetKind;
  // Taken without a message: the picker swallows the key and nothing happens. The empty PickerKey
  // in the table is the different answer expected when no picker is open.
  const runtime::PickerKey nothing{true, std::nullopt};
  const Case cases[] = {
      {std::nullopt, false, NamedKey::Escape, {}},
      {L::Local, true, NamedKey::Escape, {true, LocationPickerEscape{}}},
      {L::Ssh, true, NamedKey::Escape, {true, LocationPickerEscape{}}},
      {L::Ssh, false, NamedKey::Enter, {true, ConnectSshDestination{}}},
      {L::Ssh, false, NamedKey::ArrowDown, {true, MoveSshAliasSelection{true}}},
      {L::Ssh, false, NamedKey::ArrowUp, {true, MoveSshAliasSelection{false}}},
      {L::Ssh, true, NamedKey::ArrowDown, nothing},
      {L::Wsl, false, NamedKey::Enter, nothing},
      {L::Local, true, NamedKey::PageUp, nothing},
      {std::nullopt, false, "a", {}},
      // Text no field took stays in the dialog, on the steps without a field too.
      {L::Local, true, "a", nothing},
      {L::Wsl, false, "a", nothing},
      {L::Wsl, false, NamedKey::Space, nothing},
      // Tab moves between the picker's fields on every step.
      {L::Ssh, false, NamedKey::Tab, {true, std::nullopt, true}},
      {L::Local, true, NamedKey::Tab, {true, std::nullopt, true}},
  };
  for (const Case& c : cases) {
    app::App app;
    // A case without a target leaves the app with no picker at all.
    if (c.target)
      app.location_picker = catalog_state::LocationPicker{.target = *c.target, .browsing = c.browsing};
    const runtime::PickerKey routed = location_picker_key(app, key(c.pressed));
    EXPECT_EQ(routed.taken, c.expected.taken);
    EXPECT_EQ(routed.message, c.expected.message);
    // Tab yields no message but sets tab_forward, which leaves moving the focus to the caller.
    EXPECT_EQ(routed.tab_forward, c.expected.tab_forward);
  }
}

// Sends window events through the whole app update instead of asking location_picker_key directly,
// so it also covers the routing in front of it.
TEST(LocationPickerKeys, ArrowsOnTheHostStepMoveTheSelectionInsteadOfReachingThePane) {
  app::App app;
  app.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Ssh};
  app::UpdateContext context;
  // Loading the hosts selects the first, index 0, so one ArrowDown must end at index 1.
  app::app_update(app, SshAliasesLoaded{{{.name = "a"}, {.name = "b"}}}, context);
  const runtime::Task task = app::app_update(app, workspace::WindowEvent{key(NamedKey::ArrowDown)}, context);
  EXPECT_EQ(app.location_picker->ssh_alias_selection, 1u);
  // The single task item scrolls the host list to the new selection. The second of two hosts is
  // the last one, so the list snaps to 1 on the vertical axis.
  ASSERT_EQ(task.items.size(), 1u);
  EXPECT_EQ(std::get<runtime::ActionItem>(task.items[0]).action,
            runtime::ToolkitAction(runtime::SnapTo{"velbrin-location-picker-ssh-alias-list", {0, 1}}));
  // On the host step, which has no step before it, Escape closes the picker.
  app::app_update(app, workspace::WindowEvent{key(NamedKey::Escape)}, context);
  EXPECT_FALSE(app.location_picker);
}

}  // namespace
}  // namespace velbrin::project_catalog
