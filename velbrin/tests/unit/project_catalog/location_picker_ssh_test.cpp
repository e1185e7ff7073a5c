/*
 * Drives the SSH step of the location picker: typed text narrows the alias list, arrows move the
 * selection, and connecting switches the picker to browsing and returns a listing job. Most tests
 * start from ssh_picker(), because connecting needs the aliases to be loaded first. A selection is
 * an index into the full alias list, not a row of the filtered one. Listing jobs are only counted
 * here, never run; where a result matters, the test sends FolderListingLoaded itself with a
 * listing serial.
 */
#include "project_catalog/location_picker/ssh_step.h"

#include <gtest/gtest.h>

#include "app/app_update.h"
#include "project_catalog/location_picker/listing.h"
#include "project_catalog/location_picker/open.h"

namespace velbrin::project_catalog {
namespace {

runtime::Task send(app::App& app, runtime::AppMessage message) {
  app::UpdateContext context;
  return app::app_update(app, std::move(message), context);
}

std::vector<runtime::ToolkitAction> actions_of(const runtime::Task& task) {
  std::vector<runtime::ToolkitAction> actions;
  for (const runtime::TaskItem& item : task.items)
    if (const auto* action = std::get_if<runtime::ActionItem>(&item)) actions.push_back(action->action);
  return actions;
}

// Counts the blocking jobs, the form in which a folder listing is started, so 1 means that a
// listing was requested and 0 that none was.
std::size_t jobs_of(const runtime::Task& task) {
  return static_cast<std::size_t>(std::ranges::count_if(task.items, [](const runtime::TaskItem& item) {
    return std::holds_alternative<runtime::BlockingJob>(item);
  }));
}

// The offset is relative: 0 is the top of the alias list and 1 its bottom.
runtime::ToolkitAction snap(float y) { return runtime::SnapTo{kPickerSshAliasList, {0, y}}; }

// The tests below refer to these entries by index, so reordering them or inserting one changes the
// expected values. For "web" they cover each rank: 1 is equal apart from case, 0 begins with it in
// its user, 4 in its name, and 2 only contains it.
const std::vector<catalog_state::SshAlias> kAliases{
    {.name = "db", .host_name = "10.0.0.5", .user = "webadmin"},
    {.name = "WEB", .host_name = "web.example.org"},
    {.name = "staging-web", .host_name = "10.0.0.9"},
    {.name = "build", .host_name = "ci.example.org", .user = "ci", .port = 2200},
    {.name = "webmail"},
};

// The picker must exist before the message is sent, or the aliases would be dropped. Loading them
// through the message also sets the loaded flag and selects alias 0.
app::App ssh_picker(std::vector<catalog_state::SshAlias> aliases = kAliases) {
  app::App app;
  app.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Ssh};
  send(app, SshAliasesLoaded{std::move(aliases)});
  return app;
}

TEST(LocationPickerSsh, AliasesAreFilteredExactThenPrefixThenContainedIgnoringCase) {
  struct Case {
    std::string typed;
    std::vector<std::size_t> shown;
  };
  // Within one rank the aliases keep their list order, hence 0 before 4 for "web". Blanks around
  // the text are ignored, and "EXAMPLE" finds 1 and 3 through their host names alone.
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4}},
      {"  web ", {1, 0, 4, 2}},  // exact alias; user or alias beginning with it; alias containing it
      {"EXAMPLE", {1, 3}},
      {"ci", {3}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    catalog_state::LocationPicker picker{.ssh_aliases = kAliases, .ssh_destination = c.typed};
    EXPECT_EQ(filter_ssh_aliases(picker), c.shown) << c.typed;
  }
}

TEST(LocationPickerSsh, TypingFiltersSelectsTheFirstMatchAndShowsWhyAnUnmatchedTextCannotConnect) {
  struct Case {
    std::string typed;
    std::optional<std::size_t> selection;
    std::optional<std::string> error;
    bool can_connect;
  };
  // "web" selects 1, the first shown row, not 0, the lowest matching index. A text that matches no
  // alias can still connect if it parses as a destination; the blank in "far host" prevents that.
  // Blank text shows every alias and so selects 0.
  const Case cases[] = {
      {"web", 1, std::nullopt, true},
      {"admin@far.example.org:2222", std::nullopt, std::nullopt, true},
      {"far host", std::nullopt, "Enter one SSH destination", false},
      {"   ", 0, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    app::App app = ssh_picker();
    // Set beforehand so that the check below proves that an edit clears it.
    app.location_picker->custom_destination = true;
    EXPECT_EQ(actions_of(send(app, SshDestinationChanged{c.typed})), std::vector{snap(0)});
    const catalog_state::LocationPicker& picker = *app.location_picker;
    // The text is stored as typed, blanks included; trimming affects only the matching.
    EXPECT_EQ(picker.ssh_destination, c.typed);
    EXPECT_FALSE(picker.custom_destination);
    EXPECT_EQ(picker.ssh_alias_selection, c.selection);
    EXPECT_EQ(picker.destination_error, c.error);
    EXPECT_EQ(picker_destination_valid(picker), c.can_connect);
  }
  // Without a picker the list still scrolls up and the text goes nowhere.
  app::App closed;
  EXPECT_EQ(actions_of(send(closed, SshDestinationChanged{"web"})), std::vector{snap(0)});
  EXPECT_FALSE(closed.location_picker);
  // Nothing can be connected to before the aliases are known.
  EXPECT_FALSE(picker_destination_valid(catalog_state::LocationPicker{.ssh_destination = "host"}));
}

// Moves go by shown rows, while the stored selection remains an alias index. From alias 1, which
// is row 0, down leads to row 1, which is alias 0.
TEST(LocationPickerSsh, ArrowsMoveWithinTheShownAliasesAndScrollTheSelectionIntoView) {
  struct Case {
    std::string typed;
    std::optional<std::size_t> from;
    bool down;
    std::optional<std::size_t> to;
    // The offset is the new row divided by the last row: with four rows, row 1 gives 1/3 and row 3
    // gives 1. A single row or an empty result gives 0, so there is never a division by zero.
    float y;
  };
  // "web" shows aliases 1, 0, 4, 2 in that order.
  const Case cases[] = {
      {"web", 1, true, 0, 1.0f / 3},
      {"web", 4, true, 2, 1.0f},
      {"web", 2, true, 2, 1.0f},  // the last row stays
      {"web", 0, false, 1, 0.0f},
      {"web", 1, false, 1, 0.0f},  // the first row stays
      {"web", std::nullopt, false, 2, 1.0f},
      {"web", std::nullopt, true, 1, 0.0f},
      {"web", 3, false, 2, 1.0f},  // a selection that is not shown counts as none
      {"ci", std::nullopt, true, 3, 0.0f},
      {"nothing", 3, true, std::nullopt, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + (c.down ? " down" : " up"));
    app::App app = ssh_picker();
    send(app, SshDestinationChanged{c.typed});
    // Typing has just selected the first match, so the starting selection has to be set after it.
    app.location_picker->ssh_alias_selection = c.from;
    EXPECT_EQ(actions_of(send(app, MoveSshAliasSelection{c.down})), std::vector{snap(c.y)});
    EXPECT_EQ(app.location_picker->ssh_alias_selection, c.to);
  }
  // Only on the SSH target step.
  app::App browsing = ssh_picker();
  // While browsing, the message has no effect at all: not even the scroll action is returned.
  browsing.location_picker->browsing = true;
  EXPECT_TRUE(send(browsing, MoveSshAliasSelection{true}).empty());
  EXPECT_EQ(browsing.location_picker->ssh_alias_selection, 0u);
}

TEST(LocationPickerSsh, ConnectBrowsesTheHomeOfTheSelectedAliasOrTheParsedDestination) {
  // Before the aliases arrive nothing happens, not even an error.
  app::App loading;
  // The loaded flag is left false, which is what makes Connect do nothing here although the text
  // would parse.
  loading.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Ssh,
                                                          .ssh_destination = "host"};
  EXPECT_TRUE(send(loading, ConnectSshDestination{}).empty());
  EXPECT_FALSE(loading.location_picker->browsing);
  EXPECT_FALSE(loading.location_picker->destination_error);

  app::App alias = ssh_picker();
  send(alias, SshDestinationChanged{"build"});
  const runtime::Task listing = send(alias, ConnectSshDestination{});
  EXPECT_EQ(jobs_of(listing), 1u);
  const catalog_state::LocationPicker& chosen = *alias.location_picker;
  EXPECT_TRUE(chosen.browsing);
  EXPECT_EQ(chosen.path, "~");
  // The job is not run, so the picker stays in the loading state that Connect gave it.
  EXPECT_EQ(chosen.status, catalog_state::PickerStatus::Loading);
  EXPECT_FALSE(chosen.custom_destination);
  // The alias supplies all three parts: its host name instead of the name "build", its user and
  // its port.
  EXPECT_EQ(picker_ssh_target(chosen), (sftp_browse::SshBrowseTarget{"ci.example.org", "ci", 2200}));

  app::App typed = ssh_picker();
  // A whole ssh command line is accepted and split into host, user and port. The port is kept as
  // text, like the other form fields.
  send(typed, SshDestinationChanged{"ssh -p 2222 admin@far.example.org"});
  EXPECT_EQ(jobs_of(send(typed, ConnectSshDestination{})), 1u);
  const catalog_state::LocationPicker& custom = *typed.location_picker;
  EXPECT_TRUE(custom.custom_destination);
  EXPECT_EQ(custom.ssh_host, "far.example.org");
  EXPECT_EQ(custom.ssh_user, "admin");
  EXPECT_EQ(custom.ssh_port, "2222");
  EXPECT_TRUE(custom.browsing);

  app::App broken = ssh_picker();
  send(broken, SshDestinationChanged{"far:0"});
  // Typing has already set the error. Clearing it shows that Connect checks the destination again
  // and reports the problem itself.
  broken.location_picker->destination_error.reset();
  EXPECT_TRUE(send(broken, ConnectSshDestination{}).empty());
  EXPECT_EQ(broken.location_picker->destination_error, "Port must be between 1 and 65535");
  EXPECT_FALSE(broken.location_picker->browsing);
}

TEST(LocationPickerSsh, APickedAliasIsBrowsedWhateverTheStepAndStartRemoteBrowsingNeedsNoCheck) {
  app::App app = ssh_picker();
  // Leftovers of an earlier typed destination, which picking an alias must clear. A custom
  // destination left set would make the picker use the typed host instead of the alias.
  app.location_picker->custom_destination = true;
  app.location_picker->destination_error = "old";
  EXPECT_TRUE(send(app, PickSshAlias{"WEBMAIL"}).empty());  // names match exactly
  EXPECT_FALSE(app.location_picker->browsing);
  EXPECT_EQ(jobs_of(send(app, PickSshAlias{"webmail"})), 1u);
  EXPECT_EQ(app.location_picker->ssh_alias_selection, 4u);
  EXPECT_FALSE(app.location_picker->custom_destination);
  EXPECT_FALSE(app.location_picker->destination_error);
  // This alias has only a name, so the name serves as the host, the user stays empty and the port
  // is 22.
  EXPECT_EQ(picker_ssh_target(*app.location_picker), (sftp_browse::SshBrowseTarget{"webmail", "", 22}));

  // A WSL picker without a chosen distribution waits without a listing.
  app::App wsl;
  wsl.location_picker = catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Wsl};
  // The step changes to browsing and loading even though there is no distribution to list.
  EXPECT_EQ(jobs_of(send(wsl, StartRemoteBrowsing{})), 0u);
  EXPECT_TRUE(wsl.location_picker->browsing);
  EXPECT_EQ(wsl.location_picker->status, catalog_state::PickerStatus::Loading);
  wsl.location_picker->wsl_distributions = {"Debian"};
  wsl.location_picker->wsl_selection = 0;
  // Sending the message again once a distribution is selected starts the listing, although the
  // picker is already browsing.
  EXPECT_EQ(jobs_of(send(wsl, StartRemoteBrowsing{})), 1u);
}

TEST(LocationPickerSsh, TypedHostsAreListedOnTheirPortOr22) {
  struct Case {
    std::string port;
    std::uint16_t listed;
  };
  // Blanks and a leading plus sign are accepted. Text that is no number, or a number too large for
  // 16 bits such as 70000, gives 22. "0" does parse and stays 0.
  const Case cases[] = {{"2222 ", 2222}, {"+2200", 2200}, {"", 22}, {"ssh", 22}, {"70000", 22}, {"0", 0}};
  for (const Case& c : cases) {
    const catalog_state::LocationPicker picker{
        .custom_destination = true, .ssh_host = " far ", .ssh_user = " admin ", .ssh_port = c.port};
    // The user is trimmed, whereas the host is passed on with its blanks.
    EXPECT_EQ(picker_ssh_target(picker), (sftp_browse::SshBrowseTarget{" far ", "admin", c.listed}))
        << c.port;
  }
  // The sign-in form's user stands in for the alias's own.
  catalog_state::LocationPicker alias{.ssh_aliases = kAliases, .ssh_alias_selection = 0, .ssh_user = "root"};
  EXPECT_EQ(picker_ssh_target(alias), (sftp_browse::SshBrowseTarget{"10.0.0.5", "root", 22}));
  // An index past the end of the five aliases gives no target instead of a read outside the list.
  alias.ssh_alias_selection = 9;
  EXPECT_FALSE(picker_ssh_target(alias));
}

TEST(LocationPickerSsh, FieldEditsReplaceOneTextAndThePasswordLeavesNoCopyInTheMessage) {
  app::App app = ssh_picker();
  // Fields 0 to 3 are host, user, port and password. Field 4 does not exist, and its text must not
  // end up in any of the four.
  for (std::uint8_t field = 0; field < 5; ++field)
    send(app, SshFieldChanged{"text" + std::to_string(field), field});
  const catalog_state::LocationPicker& picker = *app.location_picker;
  EXPECT_EQ(picker.ssh_host, "text0");
  EXPECT_EQ(picker.ssh_user, "text1");
  EXPECT_EQ(picker.ssh_port, "text2");
  EXPECT_EQ(picker.ssh_password.view(), "text3");

  // The text has to be too long for the buffer inside std::string, so that the characters sit in a
  // separate heap block that a plain move or clear could leave behind.
  std::string typed = "a long secret password that lives on the heap";
  change_ssh_field(app, typed, 3);
  EXPECT_TRUE(typed.empty());
  // Compares the full capacity, not just the size, because emptying a string only resets its
  // length and can leave the old characters in place.
  EXPECT_EQ(std::string(typed.data(), typed.data() + typed.capacity()), std::string(typed.capacity(), '\0'));
  EXPECT_EQ(picker.ssh_password.view(), "a long secret password that lives on the heap");
}

TEST(LocationPickerSsh, ASignInThatIsRefusedWipesThePasswordAndOneThatIsMissingKeepsIt) {
  struct Case {
    std::string error;
    catalog_state::PickerStatus status;
    std::string shown;
    std::string password_after;
  };
  // A missing sign-in keeps what was typed for the retry, while a refused one empties the
  // password. Any other error is shown word for word and leaves the password alone.
  const Case cases[] = {
      {"AuthRequired", catalog_state::PickerStatus::AuthNeeded, "Enter a username and password to retry",
       "pw"},
      {"AuthFailed", catalog_state::PickerStatus::AuthNeeded,
       "Authentication failed — check the username and password", ""},
      {"Path not found", catalog_state::PickerStatus::Failed, "Path not found", "pw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    app::App app = ssh_picker();
    send(app, PickSshAlias{"db"});
    send(app, SshFieldChanged{"pw", 3});
    // The result must carry the picker's current serial, or it would be dropped as outdated and
    // the status would stay at loading.
    send(app, FolderListingLoaded{fail(c.error), app.location_picker->listing_serial});
    EXPECT_EQ(app.location_picker->status, c.status);
    EXPECT_EQ(app.location_picker->failure, c.shown);
    EXPECT_EQ(app.location_picker->ssh_password.view(), c.password_after);
  }
}

TEST(LocationPickerSsh, BackToTheHostStepWipesThePasswordAndDropsTheListingInFlight) {
  app::App app = ssh_picker();
  send(app, PickSshAlias{"db"});
  send(app, SshFieldChanged{"pw", 3});
  // Taken before going back, because it identifies the listing that was started for the picked
  // alias.
  const std::uint64_t in_flight = app.location_picker->listing_serial;
  EXPECT_EQ(actions_of(send(app, LocationPickerBack{})),
            (std::vector<runtime::ToolkitAction>{runtime::FocusTextInput{kPickerSshDestinationField, ""}}));
  const catalog_state::LocationPicker& picker = *app.location_picker;
  EXPECT_FALSE(picker.browsing);
  EXPECT_TRUE(picker.ssh_password.empty());
  EXPECT_TRUE(picker.path.empty());
  EXPECT_EQ(picker.status, catalog_state::PickerStatus::Ready);
  // The late result is a valid listing, so only its outdated serial can keep "src" and "/home/db"
  // out of the picker.
  send(app,
       FolderListingLoaded{catalog_state::PickerFolderListing{"/home/db", std::nullopt, {"src"}}, in_flight});
  EXPECT_TRUE(picker.entries.empty());
  EXPECT_TRUE(picker.path.empty());
}

}  // namespace
}  // namespace velbrin::project_catalog
