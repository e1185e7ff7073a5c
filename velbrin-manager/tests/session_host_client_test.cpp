// The client side of the session host: finding the running desktop through its descriptor,
// the one-line exchange over a real loopback connection, and each way it can fail.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <thread>

#include "session_host/descriptor_file.h"
#include "session_host/desktop_session_client.h"
#include "session_host/loopback_socket.h"
#include "session_host/session_host.h"
#include "session_host_test_support.h"
#include "testing/temp_folder.h"

namespace velbrin::session_host {
namespace {

// The tests here all send this one record, so the cases differ only in the descriptor they install
// or in the peer that replies. Each field is filled in, the optional catalog path included, so the
// comparison in the first test would notice a field lost on the way.
const SessionHostRequest kRequest{
    "manager-alpha", {"run-1", 3, "launch-1"}, "/srv/registry", "/srv/projects.toml"};

// Folding both outcomes into one string lets a test compare against an error code without first
// checking for a value: an unexpected answer then shows up as "<answered>" in the failure.
std::string error_of(const expected<SessionHostResponse, std::string>& answer) {
  return answer ? std::string("<answered>") : answer.error();
}

TEST(DesktopSessionClient, ARunningDesktopReceivesTheRequestAndAnswers) {
  testing_support::TempFolder folder;
  auto host = start_session_host(SessionHostSettings{folder.path()});
  ASSERT_TRUE(host) << host.error();
  // Declared after the host, so it is destroyed first, while the host whose requests it takes
  // still exists. The reply sets a session id and an error together to show that both optional
  // fields come through.
  host_testing::StandInDesktop desktop(host->requests(), [](const SessionHostRequest&) {
    return SessionHostResponse{true, std::string("velbrin:3"), std::string("late")};
  });
  auto answer = request_desktop_session(folder.path(), kRequest);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, (SessionHostResponse{true, std::string("velbrin:3"), std::string("late")}));
  EXPECT_EQ(desktop.received(), std::vector<SessionHostRequest>{kRequest});
}

TEST(DesktopSessionClient, NoUsableHostIsUnavailable) {
  testing_support::TempFolder folder;
  EXPECT_EQ(error_of(request_desktop_session(folder.path(), kRequest)), "session_host_unavailable");

  // A descriptor left by a host that is gone: nothing listens on its port any more.
  std::uint16_t dead_port = 0;
  {
    auto listener = bind_loopback_listener();
    ASSERT_TRUE(listener);
    // The port has to be read while the listener is still open. Leaving the block closes it, which
    // gives a port number that was just valid but now refuses connections.
    dead_port = bound_port(listener->get()).value();
  }
  // Version 1 and a nonzero pid keep the rest of the descriptor usable, so the dead port is what
  // makes the call fail.
  ASSERT_TRUE(install_descriptor(folder.path() / kDescriptorFileName, Descriptor{1, 1, dead_port, "token"}));
  EXPECT_EQ(error_of(request_desktop_session(folder.path(), kRequest)), "session_host_unavailable");
}

TEST(DesktopSessionClient, AnAnswerThatIsNoResponseRecordFails) {
  testing_support::TempFolder folder;
  auto listener = bind_loopback_listener();
  ASSERT_TRUE(listener);
  const std::uint16_t port = bound_port(listener->get()).value();
  ASSERT_TRUE(install_descriptor(folder.path() / kDescriptorFileName, Descriptor{1, 1, port, "token"}));
  // Accepting needs its own thread because the client call below blocks until it has an outcome.
  // The peer reads the request before it replies with well-formed JSON whose "accepted" is the
  // number 1 instead of a boolean.
  std::thread peer([&] {
    os::UniqueFd accepted(::accept4(listener->get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!accepted.valid()) return;
    prepare_connection(accepted.get(), std::chrono::seconds(10), std::chrono::seconds(10));
    (void)read_line(accepted.get(), kRequestLineLimit, kReadBufferSize,
                    std::chrono::steady_clock::now() + std::chrono::seconds(10));
    (void)write_all(accepted.get(), "{\"accepted\":1}\n");
  });
  EXPECT_EQ(error_of(request_desktop_session(folder.path(), kRequest)), "session_host_unavailable");
  // The thread uses the listener by reference and must be joined before either goes out of scope;
  // destroying a joinable std::thread ends the program.
  peer.join();
}

// A live host answers its own descriptor; the same port and token under a descriptor of another
// format, or naming no process, are not used.
TEST(DesktopSessionClient, ADescriptorOfAnotherVersionOrWithoutAProcessIsUnavailable) {
  testing_support::TempFolder folder;
  auto host = start_session_host(SessionHostSettings{folder.path()});
  ASSERT_TRUE(host) << host.error();
  host_testing::StandInDesktop desktop(host->requests(), [](const SessionHostRequest&) {
    return SessionHostResponse{true, std::string("velbrin:1"), std::nullopt};
  });
  const auto path = folder.path() / kDescriptorFileName;
  const std::optional<Descriptor> live = load_descriptor(path);
  ASSERT_TRUE(live);
  // Shows that the untouched descriptor works, so the failures below come from the edited fields.
  ASSERT_TRUE(request_desktop_session(folder.path(), kRequest));

  struct Case {
    std::uint32_t version;
    std::uint32_t pid;
  };
  // Versions 2 and 0 lie on either side of the accepted 1, and the last case keeps version 1 but
  // has pid 0.
  for (const Case& c : {Case{2, live->pid}, Case{0, live->pid}, Case{1, 0}}) {
    ASSERT_TRUE(install_descriptor(path, Descriptor{c.version, c.pid, live->port, live->token}));
    EXPECT_EQ(error_of(request_desktop_session(folder.path(), kRequest)), "session_host_unavailable")
        << "version " << c.version << ", pid " << c.pid;
  }
  // Port 0 is tried alone, with an accepted version and a nonzero pid.
  ASSERT_TRUE(install_descriptor(path, Descriptor{1, 7, 0, live->token}));
  EXPECT_EQ(error_of(request_desktop_session(folder.path(), kRequest)), "session_host_unavailable");
  // Restoring the loaded descriptor shows that the host was still serving during the refusals.
  ASSERT_TRUE(install_descriptor(path, *live));
  EXPECT_TRUE(request_desktop_session(folder.path(), kRequest));
  // One call from before the edits and one from after: the four altered descriptors in between
  // brought the desktop nothing.
  EXPECT_EQ(desktop.received().size(), 2U);
}

}  // namespace
}  // namespace velbrin::session_host
