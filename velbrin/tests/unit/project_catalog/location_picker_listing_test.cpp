/*
 * Tests how the location picker obtains folder listings and what it does with them, mostly against
 * real folders made for each test. The listing function is first called directly, then reached
 * through app updates: a message is sent, the returned task carries a blocking job, and the job's
 * result goes back in as another message. The picker inside the app is the state these steps
 * share, and its listing serial decides whether a result still applies. Some tests deliver results
 * at once to see the final state, while others hold them back to deliver them late or out of
 * order. Remote pickers are tested without listing a folder.
 */
#include "project_catalog/location_picker/listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../../support/blocking_jobs.h"
#include "app/app_update.h"
#include "element/probe.h"
#include "project_catalog/location_picker/finish.h"
#include "project_catalog/location_picker/folder_step_view.h"
#include "project_catalog/location_picker/local_folder_listing.h"
#include "projects/text_rules.h"
#include "testing/temp_folder.h"
#include "theme/builtin_themes.h"

namespace velbrin::project_catalog {
namespace {

namespace fs = std::filesystem;

// root/{alpha/inner/, beta/, .hidden/, notes.txt}
class FolderTree {
 public:
  FolderTree() {
    // Creates alpha on the way to inner.
    fs::create_directories(root() / "alpha" / "inner");
    fs::create_directories(root() / "beta");
    // A dot folder, which the listing must return like the others; the tests expect ".hidden"
    // among the names.
    fs::create_directories(root() / ".hidden");
    // A plain file, to show that files are left out of the names and that a typed file path falls
    // back to its folder.
    std::ofstream(root() / "notes.txt") << "not a folder";
  }
  fs::path root() const { return temp_.path(); }
  // An empty relative part gives the root with a closing slash, because joining a path with an
  // empty one appends the separator. The listing test uses this for its first case.
  std::string at(const std::string& relative) const { return (root() / relative).string(); }

 private:
  // Owns the folder on disk, so the tree has to outlive the paths taken from it.
  testing_support::TempFolder temp_;
};

// Every message number dispatched, the chained ones included.
struct Desk {
  app::App app;
  std::vector<std::uint16_t> numbers;
  app::UpdateContext context{.on_dispatch = [this](std::uint16_t number) { numbers.push_back(number); }};

  runtime::Task send(runtime::AppMessage message) {
    // Cleared for each send, so numbers holds what the latest message and those chained to it
    // dispatched.
    numbers.clear();
    return app::app_update(app, std::move(message), context);
  }
};

// The listing results the task's jobs answer with, each job run here.
std::vector<FolderListingLoaded> listings_of(runtime::Task task) {
  std::vector<FolderListingLoaded> results;
  // Runs the jobs in order on the calling thread and sends nothing to the app. The caller decides
  // when, in which order and whether the results are delivered.
  for (runtime::TaskItem& item : task.items)
    if (auto* job = std::get_if<runtime::BlockingJob>(&item)) {
      runtime::AppMessage message = job->run();
      // A job that answers with another kind of message is left out of the results.
      if (auto* loaded = message.get_if<FolderListingLoaded>()) results.push_back(std::move(*loaded));
    }
  return results;
}

// Sends the message and delivers the listing its task makes, as the runtime would.
void send_and_list(Desk& desk, runtime::AppMessage message) {
  // Runs the task's jobs and feeds their answers back into the app, so the picker has its listing
  // when this returns.
  test_support::settle(desk.app, desk.send(std::move(message)), desk.context);
}

// Opens a local picker whose start folder and agent come from the one remembered location. It is
// already listed when returned, so tests begin with status Ready.
Desk local_picker_at(const fs::path& folder) {
  Desk desk;
  desk.app.recent_locations = {{projects::target::Local{}, folder, "codex", 1}};
  send_and_list(desk, OpenLocationPicker{0});
  return desk;
}

// The listing keeps the typed folder and puts a last component that names no folder into
// unmatched. "al" lists the root with "al" unmatched. "missing/deeper" fails because its parent
// does not exist either, and "missing/" fails because the closing slash asks for that folder
// itself. Surrounding blanks are trimmed, the wide space U+3000 included, and a text with nothing
// left fails.
TEST(LocalFolderListing, ListsSubfoldersOrTheParentOfWhatNamesNoFolder) {
  const FolderTree tree;
  const std::vector<std::string> root_names{".hidden", "alpha", "beta"};
  struct Case {
    std::string text;
    runtime::Outcome<catalog_state::PickerFolderListing> expected;
  };
  const Case cases[] = {
      {tree.at(""), catalog_state::PickerFolderListing{tree.at(""), std::nullopt, root_names}},
      {tree.root().string(),
       catalog_state::PickerFolderListing{tree.root().string(), std::nullopt, root_names}},
      {tree.at("alpha"), catalog_state::PickerFolderListing{tree.at("alpha"), std::nullopt, {"inner"}}},
      {tree.at("alpha/inner"), catalog_state::PickerFolderListing{tree.at("alpha/inner"), std::nullopt, {}}},
      // A file or a missing last component: its folder, with the name kept as unmatched.
      {tree.at("notes.txt"),
       catalog_state::PickerFolderListing{tree.root().string(), "notes.txt", root_names}},
      {tree.at("al"), catalog_state::PickerFolderListing{tree.root().string(), "al", root_names}},
      {tree.at("missing/deeper"), fail(std::string("Path not found"))},
      {tree.at("missing/"), fail(std::string("Path not found"))},
      {"", fail(std::string("Path not found"))},
      {" \u3000", fail(std::string("Path not found"))},
      {"  " + tree.at("alpha") + "\t",
       catalog_state::PickerFolderListing{tree.at("alpha"), std::nullopt, {"inner"}}},
  };
  // Compares whole outcomes, so a wrong folder, unmatched name, order or error text each fails the
  // case.
  for (const Case& c : cases) EXPECT_EQ(list_local_picker_folder(c.text), c.expected) << c.text;
}

// A relative text comes back as an absolute folder, both for a full name and for an unfinished
// one.
TEST(LocalFolderListing, RelativeTextsStartAtTheCurrentFolder) {
  const FolderTree tree;
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so both listings are taken first and the old
  // folder is put back before the expectations run.
  fs::current_path(tree.root());
  const auto named = list_local_picker_folder("alpha");
  const auto unfinished = list_local_picker_folder("al");
  fs::current_path(before);
  EXPECT_EQ(named, runtime::Outcome<catalog_state::PickerFolderListing>(
                       catalog_state::PickerFolderListing{tree.at("alpha"), std::nullopt, {"inner"}}));
  EXPECT_EQ(unfinished,
            runtime::Outcome<catalog_state::PickerFolderListing>(catalog_state::PickerFolderListing{
                tree.root().string(), "al", {".hidden", "alpha", "beta"}}));
}

TEST(LocalFolderListing, OrdersByLowerCaseAndSkipsUndecodableNames) {
  const FolderTree tree;
  const fs::path mixed = tree.root() / "mixed";
  // The last name is not valid UTF-8, so five folders are made and four are listed. "Alpha" and
  // "alpha" are separate folders only where the file system tells case apart.
  for (const char* name : {"beta", "Alpha", "alpha", "Zeta", "\xff\xfe"})
    fs::create_directories(mixed / name);

  const auto listing = list_local_picker_folder(mixed.string());
  ASSERT_TRUE(listing);
  ASSERT_EQ(listing->names.size(), 4u);
  // "Alpha" and "alpha" keep the order the folder gave them; the sort is otherwise by lower case.
  std::vector<std::string> enumerated;
  // The two names are equal in lower case, so their order is whatever the file system enumerates.
  // It is read here in the same way instead of being assumed.
  for (const auto& entry : fs::directory_iterator(mixed))
    if (projects::lowercase(entry.path().filename().string()) == "alpha")
      enumerated.push_back(entry.path().filename().string());
  ASSERT_EQ(enumerated.size(), 2u);
  // Plain byte order would put "Zeta" before "beta", since capital letters have the smaller codes.
  EXPECT_EQ(listing->names, (std::vector<std::string>{enumerated[0], enumerated[1], "beta", "Zeta"}));
  EXPECT_TRUE(listing->links.empty());
}

// root/{alpha/inner/, beta/, .hidden/, notes.txt, projects/{work -> ../alpha, again -> .., self -> .,
// broken -> ../missing, file -> ../notes.txt}}
class LinkedTree : public FolderTree {
 public:
  // Link targets are relative to the folder holding the link, so "../alpha" inside projects means
  // root/alpha. Making a link does not require its target to exist, which is how broken comes
  // about.
  LinkedTree() {
    fs::create_directories(root() / "projects");
    fs::create_directory_symlink("../alpha", root() / "projects" / "work");
    fs::create_directory_symlink("..", root() / "projects" / "again");
    fs::create_directory_symlink(".", root() / "projects" / "self");
    fs::create_directory_symlink("../missing", root() / "projects" / "broken");
    fs::create_symlink("../notes.txt", root() / "projects" / "file");
  }
};

// A link counts as a folder when what it points to is one, so three of the five links are listed.
TEST(LocalFolderListing, FolderLinksAreListedMarkedAndEntered) {
  const LinkedTree tree;
  const auto listing = list_local_picker_folder(tree.at("projects"));
  ASSERT_TRUE(listing);
  // Dangling links and links to files are no folders.
  EXPECT_EQ(listing->names, (std::vector<std::string>{"again", "self", "work"}));
  // The map holds the link's own text, such as "..", and not the folder it resolves to.
  EXPECT_EQ(listing->links,
            (std::map<std::string, std::string>{{"again", ".."}, {"self", "."}, {"work", "../alpha"}}));

  // Entering a link lists its folder under the path as typed, with or without a closing slash.
  for (const std::string& typed : {tree.at("projects/work"), tree.at("projects/work/")}) {
    const auto entered = list_local_picker_folder(typed);
    ASSERT_TRUE(entered) << typed;
    // The typed path is kept, closing slash included, and is not replaced by root/alpha.
    EXPECT_EQ(entered->folder, typed);
    EXPECT_EQ(entered->names, std::vector<std::string>{"inner"});
    EXPECT_FALSE(entered->unmatched);
  }
  // Folders below a link keep the link in their path too.
  EXPECT_EQ(list_local_picker_folder(tree.at("projects/work/inner"))->folder, tree.at("projects/work/inner"));
  // A dangling link names no folder: its parent is listed with the name kept as unmatched.
  EXPECT_EQ(list_local_picker_folder(tree.at("projects/broken"))->unmatched,
            std::optional<std::string>("broken"));
}

// A link to a folder already above it would let the path grow without end. Such a path is reported
// as the real folder instead: "projects/again" leads to the root, and so does going round once
// more with "projects/again/projects/again". The link to alpha, which leads elsewhere, keeps its
// typed path.
TEST(LocalFolderListing, ALinkBackUpTheTreeIsNotGoneRoundTwice) {
  const LinkedTree tree;
  // The expected paths are made canonical because the temporary folder may itself lie behind a
  // link.
  const std::string root = fs::canonical(tree.root()).string();
  const std::string projects = fs::canonical(tree.root() / "projects").string();
  struct Case {
    std::string typed;
    std::string listed;
  };
  const Case cases[] = {
      {tree.at("projects/again"), root},
      {tree.at("projects/again/projects/again"), root},
      {tree.at("projects/self"), projects},
      {tree.at("projects/self/self/self/"), projects},
  };
  for (const Case& c : cases) {
    const auto listing = list_local_picker_folder(c.typed);
    ASSERT_TRUE(listing) << c.typed;
    EXPECT_EQ(listing->folder, c.listed) << c.typed;
  }
}

TEST(LocalFolderListing, AnUnreadableFolderFailsWithPermissionDenied) {
  const FolderTree tree;
  const fs::path locked = tree.root() / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::none);
  // Asked while the folder is still locked; after the permissions are restored the answer would be
  // yes for everyone.
  const bool readable = ::access(locked.c_str(), R_OK) == 0;  // the superuser reads it anyway
  const runtime::Outcome<catalog_state::PickerFolderListing> listing =
      list_local_picker_folder(locked.string());
  // Restored before the skip below can leave the test, so the folder does not stay locked.
  fs::permissions(locked, fs::perms::owner_all);
  if (readable) GTEST_SKIP() << "permissions are not enforced for this user";
  EXPECT_EQ(listing,
            runtime::Outcome<catalog_state::PickerFolderListing>(fail(std::string("Permission denied"))));
}

// Follows one listing by hand: opening returns a job, the picker waits in Loading, and delivering
// the result makes it Ready.
TEST(LocationPickerListing, TheLocalPickerListsItsStartFolderWhenItOpens) {
  const FolderTree tree;
  Desk desk;
  desk.app.recent_locations = {{projects::target::Local{}, tree.root(), "codex", 1}};
  const std::vector<FolderListingLoaded> listings = listings_of(desk.send(OpenLocationPicker{0}));
  ASSERT_TRUE(desk.app.location_picker);
  // A reference into the app, so the later expectations see the picker as each message leaves it.
  const catalog_state::LocationPicker& picker = *desk.app.location_picker;
  EXPECT_EQ(picker.status, catalog_state::PickerStatus::Loading);
  // The start folder is known already, but Start waits until it has been listed.
  EXPECT_FALSE(location_picker_can_start(picker));
  ASSERT_EQ(listings.size(), 1u);
  // The result carries the serial of the request that made it, which is what lets the picker
  // recognise it.
  EXPECT_EQ(listings[0].serial, picker.listing_serial);
  EXPECT_NE(listings[0].serial, 0u);
  desk.send(listings[0]);
  EXPECT_EQ(picker.status, catalog_state::PickerStatus::Ready);
  EXPECT_EQ(picker.entries, (std::vector<std::string>{".hidden", "alpha", "beta"}));
  EXPECT_TRUE(location_picker_can_start(picker));
}

// Goes the full round from drawn row to pressed message to update to new listing, so the message
// comes from the view and is not written by hand.
TEST(LocationPickerListing, TheFolderStepMarksLinksAndEntersThem) {
  const LinkedTree tree;
  Desk desk = local_picker_at(tree.root() / "projects");
  const catalog_state::LocationPicker& picker = *desk.app.location_picker;
  ASSERT_EQ(picker.status, catalog_state::PickerStatus::Ready);
  EXPECT_EQ(picker.entries, (std::vector<std::string>{"again", "self", "work"}));

  const runtime::AppElement folder_step = location_folder_view(picker, theme::default_theme_colors());
  element::Probe<runtime::AppMessage> probe(folder_step);
  // A link's row shows an arrow and the link's own text.
  EXPECT_EQ(probe.find_text("\u2192 ../alpha").size(), 1u);
  EXPECT_EQ(probe.find_text("\u2192 ..").size(), 1u);
  const std::vector<runtime::AppMessage> pressed = probe.press(probe.find_text("work").front());
  ASSERT_EQ(pressed.size(), 1u);
  send_and_list(desk, pressed.front());
  // The path goes through the link's name, not to its target.
  EXPECT_EQ(picker.path, tree.at("projects/work"));
  EXPECT_EQ(picker.entries, std::vector<std::string>{"inner"});
  // The marks are replaced along with the entries; "inner" is a real folder, so none remain.
  EXPECT_TRUE(picker.entry_links.empty());
  EXPECT_TRUE(location_picker_can_start(picker));
}

// Each case starts from a fresh picker listed at the root and sends one message. A typed file or
// prefix ends Ready with the root's folders shown, yet cannot start because the path is not the
// folder listed.
TEST(LocationPickerListing, PathEditsAndEntriesListTheFolderTheyName) {
  const FolderTree tree;
  struct Case {
    std::string name;
    runtime::AppMessage message;
    std::string path;
    catalog_state::PickerStatus status;
    std::vector<std::string> entries;
    bool can_start;
    std::optional<std::string> failure;
  };
  const std::vector<std::string> root_names{".hidden", "alpha", "beta"};
  // A failed listing keeps the entries that were there before, so the missing path still shows the
  // root's names. Blank text leaves the entries and the Ready status as they were and reports no
  // failure, although listing such a text directly gives "Path not found".
  const Case cases[] = {
      {"entry",
       OpenFolderEntry{"alpha"},
       tree.at("alpha"),
       catalog_state::PickerStatus::Ready,
       {"inner"},
       true,
       {}},
      {"hidden entry",
       OpenFolderEntry{".hidden"},
       tree.at(".hidden"),
       catalog_state::PickerStatus::Ready,
       {},
       true,
       {}},
      {"parent",
       OpenFolderEntry{".."},
       tree.root().parent_path().string(),
       catalog_state::PickerStatus::Ready,
       {},
       true,
       {}},
      {"typed folder",
       PickerPathChanged{tree.at("beta")},
       tree.at("beta"),
       catalog_state::PickerStatus::Ready,
       {},
       true,
       {}},
      {"typed file",
       PickerPathChanged{tree.at("notes.txt")},
       tree.at("notes.txt"),
       catalog_state::PickerStatus::Ready,
       root_names,
       false,
       {}},
      {"typed prefix",
       PickerPathChanged{tree.at("al")},
       tree.at("al"),
       catalog_state::PickerStatus::Ready,
       root_names,
       false,
       {}},
      {"typed missing", PickerPathChanged{tree.at("missing/deeper")}, tree.at("missing/deeper"),
       catalog_state::PickerStatus::Failed, root_names, false, "Path not found"},
      {"blank", PickerPathChanged{"  "}, "  ", catalog_state::PickerStatus::Ready, root_names, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk = local_picker_at(tree.root());
    send_and_list(desk, c.message);
    const catalog_state::LocationPicker& picker = *desk.app.location_picker;
    EXPECT_EQ(picker.path, c.path);
    EXPECT_EQ(picker.status, c.status);
    // The parent is the folder that holds the temporary tree, and whatever else lies in it is
    // outside the test's control.
    if (c.name != "parent") {
      EXPECT_EQ(picker.entries, c.entries);
    }
    EXPECT_EQ(location_picker_can_start(picker), c.can_start);
    EXPECT_EQ(picker.failure, c.failure);
  }
}

TEST(LocationPickerListing, EntriesJoinTheListedFolderAndEnterTypedPathRelists) {
  const FolderTree tree;
  Desk desk = local_picker_at(tree.root());
  // The typed prefix listed the root; an entry joins the root, not the prefix.
  send_and_list(desk, PickerPathChanged{tree.at("al")});
  send_and_list(desk, OpenFolderEntry{"alpha"});
  EXPECT_EQ(desk.app.location_picker->path, tree.at("alpha"));
  // Down to alpha/inner and back up again, which must end at alpha.
  send_and_list(desk, OpenFolderEntry{"inner"});
  send_and_list(desk, OpenFolderEntry{".."});
  EXPECT_EQ(desk.app.location_picker->path, tree.at("alpha"));
  // Made after alpha was last listed. The path does not change, so "later" can appear only if
  // OpenTypedPath reads the folder again.
  fs::create_directories(tree.root() / "alpha" / "later");
  send_and_list(desk, OpenTypedPath{});
  EXPECT_EQ(desk.app.location_picker->entries, (std::vector<std::string>{"inner", "later"}));
  EXPECT_TRUE(location_picker_can_start(*desk.app.location_picker));
}

// A result applies only while its serial is the picker's current one. Two requests are made before
// either result is delivered, then the results arrive in the wrong order.
TEST(LocationPickerListing, OnlyTheNewestListingIsApplied) {
  const FolderTree tree;
  Desk desk = local_picker_at(tree.root());
  std::vector<FolderListingLoaded> first = listings_of(desk.send(OpenFolderEntry{"alpha"}));
  // Typing beta is the newer request, so from here on the result for alpha is out of date.
  std::vector<FolderListingLoaded> second = listings_of(desk.send(PickerPathChanged{tree.at("beta")}));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  desk.send(second[0]);
  desk.send(first[0]);  // the slower, older listing arrives last
  const catalog_state::LocationPicker& picker = *desk.app.location_picker;
  EXPECT_EQ(picker.path, tree.at("beta"));
  EXPECT_TRUE(picker.entries.empty());
  EXPECT_TRUE(location_picker_can_start(picker));

  // A new listing in flight: the previous result no longer counts and Start waits.
  std::vector<FolderListingLoaded> third = listings_of(desk.send(OpenTypedPath{}));
  // This result was applied before, but the request just made has taken its place, so delivering
  // it again must not end the Loading state.
  desk.send(second[0]);
  EXPECT_EQ(picker.status, catalog_state::PickerStatus::Loading);
  EXPECT_FALSE(location_picker_can_start(picker));

  // A reopened picker drops what the old one asked for; a closed one drops everything.
  send_and_list(desk, OpenLocationPicker{0});
  desk.app.location_picker->entries.clear();
  desk.send(third[0]);
  EXPECT_TRUE(desk.app.location_picker->entries.empty());
  desk.send(CloseLocationPicker{});
  // A result that arrives after closing must not bring the picker back.
  desk.send(third[0]);
  EXPECT_FALSE(desk.app.location_picker);
}

// Remote typing makes no task, so nothing is listed for each keystroke. The tasks of the later
// sends are dropped without running, and only the path and the serial are checked.
TEST(LocationPickerListing, RemotePathsAreListedOnlyOnEnterAndNotHere) {
  Desk desk;
  desk.app.location_picker =
      catalog_state::LocationPicker{.target = catalog_state::LocationTargetKind::Ssh, .browsing = true};
  EXPECT_TRUE(desk.send(PickerPathChanged{"/srv"}).items.empty());
  EXPECT_EQ(desk.app.location_picker->status, catalog_state::PickerStatus::Ready);
  // The serial moves on although no listing was asked for, so a result requested before the edit
  // would no longer match.
  const std::uint64_t serial = desk.app.location_picker->listing_serial;
  EXPECT_NE(serial, 0u);
  // Nothing has been listed, so the entry joins the typed path.
  desk.send(OpenFolderEntry{"app"});
  EXPECT_EQ(desk.app.location_picker->path, "/srv/app");
  EXPECT_NE(desk.app.location_picker->listing_serial, serial);
  desk.send(OpenFolderEntry{".."});
  EXPECT_EQ(desk.app.location_picker->path, "/srv");
  // Going up from "/srv" stops at "/".
  desk.send(OpenFolderEntry{".."});
  EXPECT_EQ(desk.app.location_picker->path, "/");
}

// Remote paths are joined as text. Closing slashes are dropped first, so "/srv/app//" going up
// becomes "/srv" and "/srv//" with "app" becomes "/srv/app". An empty path counts as the root, and
// going up from "~" leads to "/".
TEST(LocationPickerListing, RemoteEntriesJoinWithOneSlashAndGoUpToTheRoot) {
  struct Case {
    std::string path;
    std::string entry;
    std::string next;
  };
  const Case cases[] = {
      {"~", "..", "/"},
      {"~", "src", "~/src"},
      {"/", "..", "/"},
      {"/", "etc", "/etc"},
      {"", "etc", "/etc"},
      {"/srv/", "..", "/"},
      {"/srv/app//", "..", "/srv"},
      {"/srv/", "app", "/srv/app"},
      {"/srv//", "app", "/srv/app"},
      {"///", "etc", "/etc"},
  };
  for (const Case& c : cases) {
    Desk desk;
    desk.app.location_picker = catalog_state::LocationPicker{
        .target = catalog_state::LocationTargetKind::Wsl, .browsing = true, .path = c.path};
    // The returned task is dropped, so just the path computed by the update is checked.
    desk.send(OpenFolderEntry{c.entry});
    EXPECT_EQ(desk.app.location_picker->path, c.next) << c.path << " + " << c.entry;
  }
}

// Runs the whole way from opening to launching. The agent is Codex because the remembered location
// names it.
TEST(LocationPickerListing, OpenListEnterAndStartLaunchesTheAgentInThatFolder) {
  const FolderTree tree;
  Desk desk = local_picker_at(tree.root());
  send_and_list(desk, OpenFolderEntry{"alpha"});
  ASSERT_TRUE(location_picker_can_start(*desk.app.location_picker));

  // A copy of the picker in a second app, so finish_location_picker can be asked for its message
  // without touching the desk's own picker.
  app::App probe;
  probe.location_picker = desk.app.location_picker;
  EXPECT_EQ(finish_location_picker(probe),
            runtime::AppMessage(agents::LaunchAgentInFolder{tree.at("alpha"), projects::target::Local{},
                                                            session::AgentKind::Codex}));

  desk.send(StartAtLocation{});
  // One send gives two numbers: that of the message sent here, then that of the one chained to it.
  EXPECT_EQ(desk.numbers, (std::vector<std::uint16_t>{278, 154}));
  // Starting also closes the picker.
  EXPECT_FALSE(desk.app.location_picker);
}

}  // namespace
}  // namespace velbrin::project_catalog
