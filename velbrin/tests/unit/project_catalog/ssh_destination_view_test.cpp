// The SSH step of the location picker as an element tree.

#include "app/message_families.h"
#include "project_catalog/location_picker/ssh_step_view.h"

#include <gtest/gtest.h>

#include "../../support/message_printer.h"
#include "element/probe.h"
#include "project_catalog/location_picker/open.h"
#include "theme/builtin_themes.h"
#include "ui_text/labels.h"
#include "widget_style/button_styles.h"

namespace velbrin::project_catalog {
namespace {

using element::Probe;
using Messages = std::vector<runtime::AppMessage>;

// Draws the picker's SSH step from a state made by hand and checks its texts, row styles and
// outgoing messages. ssh_step() makes that state with two configured aliases, and Shown turns it
// into a view with a probe over it. The body depends on the loading flag, the typed destination,
// the alias selection and the stored error, so a test sets these before building a Shown; changing
// the picker afterwards has no effect on the tree. Messages are compared and not delivered.
const std::string kLongAlias = "a-very-long-alias-for-the-build-machine-in-the-basement";

catalog_state::LocationPicker ssh_step(std::string typed, bool loaded = true) {
  catalog_state::LocationPicker picker{
      .target = catalog_state::LocationTargetKind::Ssh,
      .ssh_aliases = {{.name = "db", .host_name = "10.0.0.5", .user = "admin", .port = 2200},
                      {.name = kLongAlias}},
      .ssh_aliases_loaded = loaded,
      .ssh_destination = std::move(typed)};
  // The first row is selected only once the list counts as loaded. The aliases are filled in
  // either way, so the loading case can show that they stay hidden until then.
  if (loaded) picker.ssh_alias_selection = 0;
  return picker;
}

struct Shown {
  // The view must be declared before the probe: members are initialised in the order of
  // declaration, and the probe is built from the view.
  runtime::AppElement view;
  Probe<runtime::AppMessage> probe;
  explicit Shown(const catalog_state::LocationPicker& picker)
      : view(ssh_destination_view(picker, theme::default_theme_colors())), probe(view) {}
};

TEST(SshDestinationView, ConfiguredHostsAreListedWithTheSelectedOneMarked) {
  Shown shown(ssh_step(""));
  Probe<runtime::AppMessage>& probe = shown.probe;
  EXPECT_EQ(probe.find_text("SSH CONFIG").size(), 1u);
  EXPECT_EQ(probe.find_text("admin@10.0.0.5:2200").size(), 1u);
  // The case of the letters matters to the search: "SSH CONFIG" matches once, while "SSH config"
  // matches twice, the number of aliases listed.
  EXPECT_EQ(probe.find_text("SSH config").size(), 2u);
  EXPECT_EQ(probe.find_text("Enter").size(), 1u);  // only on the selected row
  EXPECT_EQ(probe.press(probe.find_text("db").front()), Messages{PickSshAlias{"db"}});
  const std::string shortened = ui_text::truncate_with_ellipsis(kLongAlias, 42);
  // The alias has 55 characters and the limit is 42. Without this check a shorter alias would let
  // the next lines pass with nothing cut.
  ASSERT_NE(shortened, kLongAlias);
  ASSERT_EQ(probe.find_text(shortened).size(), 1u);
  // The row shows the shortened text but sends the whole alias; the cut form would name no
  // configured host.
  EXPECT_EQ(probe.press(probe.find_text(shortened).front()), Messages{PickSshAlias{kLongAlias}});
  ASSERT_TRUE(probe.find_id(kPickerSshAliasList));

  const std::optional<std::uint32_t> input = probe.find_id(kPickerSshDestinationField);
  ASSERT_TRUE(input);
  EXPECT_EQ(probe.input(*input, "db"), Messages{SshDestinationChanged{"db"}});
  // The submit message carries no text, so whoever handles it depends on the destination stored
  // through the change message.
  EXPECT_EQ(probe.submit(*input), Messages{ConnectSshDestination{}});
}

TEST(SshDestinationView, TheSelectedHostIsFilledAndTheOthersOnlyUnderThePointer) {
  Shown shown(ssh_step(""));
  Probe<runtime::AppMessage>& probe = shown.probe;
  const theme::ThemeTokens palette = theme::default_theme_colors();
  const std::uint32_t selected = probe.find_pressable("db").value();
  const std::uint32_t other = probe.find_pressable(ui_text::truncate_with_ellipsis(kLongAlias, 42)).value();
  const element::Color selection = palette.color(theme::ThemeSlot::selection);
  EXPECT_EQ(probe.button_style(selected).background, selection);
  // The text colour is derived from the fill, so the label stays readable whatever selection
  // colour the theme has.
  EXPECT_EQ(probe.button_style(selected).text_color, widget_style::contrast_text(selection));
  EXPECT_EQ(probe.button_style(selected).border.radius, element::Radius::all(4));
  EXPECT_EQ(probe.button_style(other).background, std::nullopt);
  probe.hover(other);
  EXPECT_EQ(probe.button_style(other).background, palette.color(theme::ThemeSlot::hover));
  // A press does not clear the hover fill on these rows, unlike the rows of the Projects panel.
  EXPECT_EQ(probe.button_style(other, true).background, palette.color(theme::ThemeSlot::hover));
  EXPECT_EQ(probe.button_style(other).text_color, palette.color(theme::ThemeSlot::text_primary));
  probe.hover(selected);
  EXPECT_EQ(probe.button_style(selected, true).background, selection) << "the selection wins over a press";
}

TEST(SshDestinationView, TheBodyFollowsWhatWasTyped) {
  struct Case {
    std::string typed;
    bool loaded;
    std::vector<std::string> texts;
    std::vector<std::string> absent;
  };
  // Three bodies: still loading, which hides even the alias that equals "db"; a destination that
  // matches no alias, which offers a new connection; and a text with a blank in it, which shows
  // the error and offers no connection.
  const Case cases[] = {
      {"db", false, {"Loading SSH hosts\u2026"}, {"admin@10.0.0.5:2200", "No SSH hosts found"}},
      {"admin@far.example.org:2222",
       true,
       {"Connect to admin@far.example.org:2222", "New SSH connection", "Enter"},
       {"db", "Check the SSH destination above"}},
      {"far host",
       true,
       {"Enter one SSH destination", "Check the SSH destination above",
        "Folder browsing supports HostName, User, Port, default keys, and password retry only."},
       {"New SSH connection"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    catalog_state::LocationPicker picker = ssh_step(c.typed, c.loaded);
    // With row 0 still selected, the state would not match a typed destination that is none of the
    // listed hosts.
    picker.ssh_alias_selection.reset();
    // The view is tested without the update function, so the error has to be placed in the state
    // by hand.
    if (c.typed == "far host") picker.destination_error = "Enter one SSH destination";
    Shown shown(picker);
    for (const std::string& text : c.texts) EXPECT_EQ(shown.probe.find_text(text).size(), 1u) << text;
    for (const std::string& text : c.absent) EXPECT_TRUE(shown.probe.find_text(text).empty()) << text;
  }
  // The new connection row connects.
  catalog_state::LocationPicker typed = ssh_step("admin@far.example.org:2222");
  typed.ssh_alias_selection.reset();
  Shown shown(typed);
  EXPECT_EQ(shown.probe.press(shown.probe.find_text("New SSH connection").front()),
            Messages{ConnectSshDestination{}});

  // No configured hosts and nothing typed.
  catalog_state::LocationPicker empty{.target = catalog_state::LocationTargetKind::Ssh,
                                      .ssh_aliases_loaded = true};
  // The loaded flag is set although the list is empty; that tells "no hosts found" from "still
  // loading".
  Shown none(empty);
  EXPECT_EQ(none.probe.find_text("No SSH hosts found").size(), 1u);
  EXPECT_EQ(
      none.probe
          .find_text("Enter a destination above. Advanced SSH options are not supported while browsing.")
          .size(),
      1u);
}

}  // namespace
}  // namespace velbrin::project_catalog
