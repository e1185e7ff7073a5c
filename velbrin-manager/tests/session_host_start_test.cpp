// Starting and stopping the session host: its descriptor file, a second host while one runs,
// stale descriptors, a missing data folder and the clean-up at stop.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include <fmt/format.h>

#include "os/atomic_write.h"
#include "session_host/descriptor_file.h"
#include "session_host/loopback_socket.h"
#include "session_host/session_host.h"
#include "session_host/session_host_records.h"
#include "session_host_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::session_host {
namespace {

using host_testing::exchange;
using host_testing::read_whole_file;

// Starts a host the way the program does and hands it to the test by move, so the test's local
// variable decides how long the host runs. The error text goes into the test log.
SessionHost start_in(const std::filesystem::path& data_dir) {
  auto started = start_session_host(SessionHostSettings{data_dir});
  if (!started) ADD_FAILURE() << started.error();
  return std::move(*started);
}

// Reads the installed file back through read_descriptor. A parse error is recorded and an empty
// Descriptor returned, so the caller still reaches its own checks. ADD_FAILURE fits here because
// the ASSERT macros need a function that returns void.
Descriptor descriptor_in(const std::filesystem::path& data_dir) {
  auto descriptor = read_descriptor(read_whole_file(data_dir / kDescriptorFileName));
  if (!descriptor) ADD_FAILURE() << descriptor.error().text();
  return descriptor ? *descriptor : Descriptor{};
}

// A loopback port on which nothing listens any more.
std::uint16_t closed_port() {
  // The listener is a local, so its socket closes on return and only the port number is left. The
  // number has to be read while the socket is still open.
  auto listener = bind_loopback_listener();
  return listener ? *bound_port(listener->get()) : 1;
}

TEST(SessionHostStart, TheDescriptorNamesThisProcessThePortAndAFreshTokenForItsOwnerOnly) {
  testing_support::TempFolder folder;
  const std::filesystem::path data_dir = folder.path() / "data" / "velbrin";  // created on the way
  SessionHost host = start_in(data_dir);
  // The name is written out instead of taken from kDescriptorFileName, so a changed file name is
  // noticed here.
  EXPECT_EQ(host.descriptor_path(), data_dir / "orchestrator-session-host.json");

  const std::string text = read_whole_file(host.descriptor_path());
  // regex_match must cover the whole text, so this also fixes the member order and rules out
  // spaces or a trailing newline. The token is 64 lowercase hex digits.
  const std::regex shape(R"(\{"version":1,"pid":(\d+),"port":(\d+),"token":"[0-9a-f]{64}"\})");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts, shape)) << text;
  EXPECT_EQ(parts[1].str(), std::to_string(::getpid()));
  EXPECT_EQ(parts[2].str(), std::to_string(host.port()));

  struct stat info {};
  ASSERT_EQ(::stat(host.descriptor_path().c_str(), &info), 0);
  // The mask 07777 keeps the setuid, setgid and sticky bits besides the permissions, so 0600 means
  // owner read and write and nothing else.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data_dir), {}), 1);  // no temporary left

  // Read before the stop, which deletes the file.
  const std::string first_token = descriptor_in(data_dir).token;
  host.stop();
  SessionHost next = start_in(data_dir);
  EXPECT_NE(descriptor_in(data_dir).token, first_token);
}

TEST(SessionHostStart, ASecondHostWhileOneRunsIsRefusedAndLeavesTheDescriptor) {
  testing_support::TempFolder folder;
  SessionHost first = start_in(folder.path());
  // Kept to show that the refused start rewrites nothing, not even with equal values and a new
  // token.
  const std::string before = read_whole_file(first.descriptor_path());

  auto second = start_session_host(SessionHostSettings{folder.path()});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "another Velbrin session host is already active");
  EXPECT_EQ(read_whole_file(first.descriptor_path()), before);
  // An empty line is no valid request, but getting an answer to it proves that the first host
  // still serves after the refusal.
  EXPECT_EQ(exchange(first.port(), "\n"), R"({"accepted":false,"session_id":null,"error":"invalid_request"})"
                                          "\n");
}

TEST(SessionHostStart, AnyProgramListeningOnTheOldPortCountsAsALiveHost) {
  testing_support::TempFolder folder;
  // This listener is a bare socket and never answers. It stays open to the end of the test, so the
  // port is in use during the start below.
  auto other = bind_loopback_listener();
  ASSERT_TRUE(other);
  const std::uint16_t port = *bound_port(other->get());
  // Doubled braces are fmt's way to print single ones. Version 7 and a one-letter token do not
  // make the descriptor stale as long as its port accepts connections.
  const std::string descriptor = fmt::format(R"({{"version":7,"pid":1,"port":{},"token":"x"}})", port);
  ASSERT_TRUE(os::write_file_atomically(folder.path() / kDescriptorFileName, descriptor));

  auto refused = start_session_host(SessionHostSettings{folder.path()});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kAnotherHostActive);
  EXPECT_EQ(read_whole_file(folder.path() / kDescriptorFileName), descriptor);
}

// The system may give the new host the very port a crashed host had: what answers there is the
// new host itself, so the old descriptor is stale.
TEST(SessionHostStart, AnOldDescriptorNamingTheNewHostsOwnPortIsStale) {
  testing_support::TempFolder folder;
  auto listener = bind_loopback_listener();
  ASSERT_TRUE(listener);
  const std::uint16_t port = *bound_port(listener->get());
  const auto path = folder.path() / kDescriptorFileName;
  ASSERT_TRUE(
      os::write_file_atomically(path, fmt::format(R"({{"version":1,"pid":9,"port":{},"token":"t"}})", port)));
  // The second argument is the new host's own port. With port + 1 the listener looks like a
  // stranger, so the file must stay. The sum is an int, hence the cast; 65535 would wrap to 0,
  // which still differs from port.
  auto refused = clear_old_descriptor(path, static_cast<std::uint16_t>(port + 1));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kAnotherHostActive);
  EXPECT_TRUE(std::filesystem::exists(path));
  // File and listener are the same as before and only the own port now matches. This call comes
  // second because its success removes the file.
  EXPECT_TRUE(clear_old_descriptor(path, port));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SessionHostStart, AStaleDescriptorIsReplaced) {
  // Each row pairs a label for failure messages with the planted content. The first row is well
  // formed and stale only through its closed port; the others are stale through their content.
  const std::vector<std::pair<std::string, std::string>> stale = {
      {"nothing listens on its port", fmt::format(R"({{"version":1,"pid":4242,"port":{},"token":"{}"}})",
                                                  closed_port(), std::string(64, 'a'))},
      {"not JSON", "not json at all"},
      {"an extra member", R"({"version":1,"pid":1,"port":1,"token":"t","extra":0})"},
      {"a missing member", R"({"version":1,"pid":1,"token":"t"})"},
      {"an empty file", ""},
  };
  for (const auto& [name, content] : stale) {
    // A new folder for each row keeps one row's descriptor from the next. The host is declared
    // after the folder and so is destroyed before it.
    testing_support::TempFolder folder;
    ASSERT_TRUE(os::write_file_atomically(folder.path() / kDescriptorFileName, content));
    auto host = start_session_host(SessionHostSettings{folder.path()});
    ASSERT_TRUE(host) << name << ": " << host.error();
    const Descriptor installed = descriptor_in(folder.path());
    EXPECT_EQ(installed.port, host->port()) << name;
    EXPECT_EQ(installed.pid, static_cast<std::uint32_t>(::getpid())) << name;
  }
}

TEST(SessionHostStart, AFolderInThePlaceOfTheDescriptorCannotBeRemoved) {
  testing_support::TempFolder folder;
  // The inner folder makes the directory non-empty, so a plain remove fails on it.
  std::filesystem::create_directories(folder.path() / kDescriptorFileName / "inside");
  auto host = start_session_host(SessionHostSettings{folder.path()});
  ASSERT_FALSE(host);
  EXPECT_TRUE(host.error().starts_with("stale session host descriptor cannot be removed: ")) << host.error();
}

TEST(SessionHostStart, FailuresBeforeTheDescriptorSayWhy) {
  // nullopt stands for a data folder that could not be determined.
  auto no_data = start_session_host(SessionHostSettings{std::nullopt});
  ASSERT_FALSE(no_data);
  EXPECT_EQ(no_data.error(), "Velbrin data directory unavailable");

  testing_support::TempFolder folder;
  ASSERT_TRUE(os::write_file_atomically(folder.path() / "file", "x"));
  // "file" is a regular file, so no directory can be created below it.
  auto blocked = start_session_host(SessionHostSettings{folder.path() / "file" / "data"});
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(blocked.error().starts_with("session host directory failed: ")) << blocked.error();
}

TEST(SessionHostStop, StoppingRemovesTheDescriptorAndClosesThePort) {
  testing_support::TempFolder folder;
  SessionHost host = start_in(folder.path());
  // Copied now because the port is tried again after the stop.
  const std::uint16_t port = host.port();
  stop_session_host(host);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / kDescriptorFileName));
  EXPECT_EQ(exchange(port, "\n"), "<refused>");
  host.stop();  // a second stop does nothing
}

TEST(SessionHostStop, ADescriptorOfAnotherHostStays) {
  testing_support::TempFolder folder;
  SessionHost host = start_in(folder.path());
  Descriptor other = descriptor_in(folder.path());
  // Only the token changes. Process id and port still match the running host, so they are not
  // enough for the stop to take the file as its own.
  other.token = std::string(64, '0');
  const std::string replaced = *write_descriptor(other);
  ASSERT_TRUE(os::write_file_atomically(host.descriptor_path(), replaced));
  host.stop();
  EXPECT_EQ(read_whole_file(folder.path() / kDescriptorFileName), replaced);
}

TEST(SessionHostStop, ACallStillQueuedAtTheStopIsATimeOutAtOnce) {
  testing_support::TempFolder folder;
  // The optional lets the test destroy the host at a chosen moment, while the client is still
  // waiting.
  std::optional<SessionHost> host(start_in(folder.path()));
  const std::uint16_t port = host->port();
  const std::string token = descriptor_in(folder.path()).token;
  std::string reply;
  // exchange blocks until the host closes the connection, so it needs its own thread. The test
  // reads reply only after the join.
  std::thread client([&] {
    reply = host_testing::exchange(
        port, fmt::format(R"({{"token":"{}","request":{{"manager_id":"manager-a","run":)"
                          R"({{"run_id":"r","task_revision":1,"launch_id":"l"}},"registry_root":"/r"}}}})"
                          "\n",
                          token));
  });
  // Give the host time to queue the call; the desktop never takes it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  host.reset();
  client.join();
  // Staying under half of kAnswerWait shows that the stop itself produced the answer, not the
  // ordinary wait running out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kAnswerWait / 2);
  EXPECT_EQ(reply, R"({"accepted":false,"session_id":null,"error":"session_host_timeout"})"
                   "\n");
}

}  // namespace
}  // namespace velbrin::session_host
