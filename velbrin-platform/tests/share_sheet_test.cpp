// The share-sheet stand-in against a private session bus: the first desktop service that answers
// gets the file, in the order portal mail, portal reveal, file manager, then the folder is opened.

#include "desktop_share/share_sheet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/scoped_variable.h"
#include "testing/session_bus_stand_in.h"
#include "testing/temp_folder.h"

namespace velbrin::desktop_share {
namespace {

namespace fs = std::filesystem;
using testing_support::PrivateSessionBus;
using testing_support::RecordingBusService;
using testing_support::ScopedVariable;

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalObject[] = "/org/freedesktop/portal/desktop";
// The portal's interfaces are kept without their <node>, so a test can offer either or both under
// one object. Leaving this one out makes a portal that cannot compose mail.
constexpr char kEmail[] =
    "<interface name='org.freedesktop.portal.Email'><method name='ComposeEmail'>"
    "<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/>"
    "</method></interface>";
// The "h" argument is a file descriptor that travels beside the message, which is why the tests
// compare the recorded files and not a path in the arguments.
constexpr char kOpenUri[] =
    "<interface name='org.freedesktop.portal.OpenURI'><method name='OpenDirectory'>"
    "<arg type='s' direction='in'/><arg type='h' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='o' direction='out'/></method></interface>";
constexpr char kFileManager[] =
    "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
    "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>";

std::string node(std::string_view interfaces) { return "<node>" + std::string(interfaces) + "</node>"; }

// Gives each test its own bus, folder and xdg-open, so no real desktop service or program is
// asked. A test then chooses the route by which services it starts. The two variables are declared
// last and so are destroyed first, while the bus and the folder they point to still exist.
class ShareSheetStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.running());
    // The blanks and the "#" have a meaning of their own in a file address, so a path pasted in
    // unescaped would show.
    file_ = temp_.path() / "my report #1.txt";
    std::ofstream(file_) << "report";
    // xdg-open stands in too: it writes what it was given.
    fs::create_directories(temp_.path() / "bin");
    write_opener(0);
    path_.emplace("PATH", (temp_.path() / "bin").string() + ":/usr/bin:/bin");
    address_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_.address());
  }

  // Gives an empty text when the opener never ran, since the file does not exist then.
  std::string opened() const {
    std::ifstream in(opened_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The script appends one line for each argument, so repeated calls add up in the file. Calling
  // this again replaces the script, which is how a test makes the opener fail.
  void write_opener(int exit_code) const {
    const fs::path opener = temp_.path() / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened_.string() << "'\nexit "
                          << exit_code << "\n";
    // The stream above is a temporary, closed at the end of its statement, so the script is
    // complete before it can be run. Without the execute permission it could not be started.
    fs::permissions(opener, fs::perms::owner_all);
  }

  PrivateSessionBus bus_;
  testing_support::TempFolder temp_;
  fs::path file_;
  fs::path opened_ = temp_.path() / "opened";
  std::optional<ScopedVariable> path_, address_;
};

TEST_F(ShareSheetStandIn, ThePortalComposesAMailWithTheFileAttached) {
  // The portal offers the reveal as well and a file manager is running, so mail must be chosen by
  // its place in the order and not for lack of another route.
  RecordingBusService portal(bus_.address(), kPortalName, kPortalObject,
                             node(std::string(kEmail) + kOpenUri));
  RecordingBusService files(bus_.address(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                            kFileManager);
  ASSERT_TRUE(portal.ready() && files.ready());
  ASSERT_EQ(show_share_sheet("x11:1a2b", file_), ShareRoute::portal_email);
  const auto calls = portal.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "ComposeEmail");
  // Handle 0 is a position in the list of descriptors sent along, so the arguments alone do not
  // tell which file was attached; the next check does.
  EXPECT_EQ(calls[0].arguments, "('x11:1a2b', {'attachment_fds': <[handle 0]>})");
  EXPECT_EQ(calls[0].files, std::vector<fs::path>{file_});
  EXPECT_TRUE(files.calls().empty());
  EXPECT_EQ(opened(), "");
}

TEST_F(ShareSheetStandIn, APortalWithoutMailRevealsTheFile) {
  // The portal's name is on the bus, but without the mail interface. A running portal must
  // therefore not end the search when composing fails.
  RecordingBusService portal(bus_.address(), kPortalName, kPortalObject, node(kOpenUri));
  ASSERT_TRUE(portal.ready());
  ASSERT_EQ(show_share_sheet("", file_), ShareRoute::portal_reveal);
  const auto calls = portal.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].interface, "org.freedesktop.portal.OpenURI");
  EXPECT_EQ(calls[0].method, "OpenDirectory");
  EXPECT_EQ(calls[0].files, std::vector<fs::path>{file_});
}

TEST_F(ShareSheetStandIn, WithoutAPortalTheFileManagerShowsTheFile) {
  RecordingBusService files(bus_.address(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                            kFileManager);
  ASSERT_TRUE(files.ready());
  ASSERT_EQ(show_share_sheet("x11:1", file_), ShareRoute::file_manager);
  const auto calls = files.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "ShowItems");
  // The name's blanks and "#" are escaped in the address.
  EXPECT_EQ(calls[0].arguments, "(['file://" + temp_.path().string() + "/my%20report%20%231.txt'], '')");
  EXPECT_EQ(opened(), "");
}

TEST_F(ShareSheetStandIn, WhenNoServiceAnswersTheFolderIsOpened) {
  ASSERT_EQ(show_share_sheet("x11:1", file_), ShareRoute::folder_opened);
  EXPECT_EQ(opened(), temp_.path().string() + "\n");
  // No session bus at all: the same.
  const ScopedVariable no_bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  const ScopedVariable no_runtime("XDG_RUNTIME_DIR", (temp_.path() / "bin").string());
  ASSERT_EQ(show_share_sheet("x11:1", file_), ShareRoute::folder_opened);
  EXPECT_EQ(opened(), temp_.path().string() + "\n" + temp_.path().string() + "\n");
}

TEST_F(ShareSheetStandIn, FailuresSayWindowsShareAndTheReason) {
  RecordingBusService portal(bus_.address(), kPortalName, kPortalObject, node(kEmail));
  ASSERT_TRUE(portal.ready());
  // The portal could compose a mail, yet it must record no call: a missing file is reported before
  // a service is asked.
  const auto missing = show_share_sheet("", temp_.path() / "gone.txt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), (IoError{IoErrorKind::other, "windows share: No such file or directory"}));
  EXPECT_TRUE(portal.calls().empty());

  const ScopedVariable no_bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  const ScopedVariable no_runtime("XDG_RUNTIME_DIR", std::nullopt);
  // The exit code has to come back in the message, 3 here.
  write_opener(3);
  const auto refused = show_share_sheet("", file_);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "windows share: xdg-open ended with 3");

  // This PATH names a folder that does not exist, so xdg-open cannot even be started. The reason
  // after the prefix is left open, and only the start is compared.
  const ScopedVariable no_opener("PATH", (temp_.path() / "none").string());
  const auto unopened = show_share_sheet("", file_);
  ASSERT_FALSE(unopened);
  EXPECT_TRUE(unopened.error().message.starts_with("windows share: xdg-open: ")) << unopened.error().message;
}

}  // namespace
}  // namespace velbrin::desktop_share
