/*
 * Checks the helpers around SFTP browsing and one real connection attempt. Path expansion and
 * error mapping are plain functions from text to value, tested without a network. The last test
 * opens a session to a loopback port that refuses it and watches when the SSH library enters the
 * process.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "library_first_use.h"
#include "sftp_browse/sftp_browse_ops.h"
#include "sftp_browse/sftp_session.h"

namespace velbrin::sftp_browse {
namespace {

namespace rb = remote_browse;

// Only an empty request, a lone "~" and a leading "~/" take the home folder; "~other/x" stays as
// it is. Slashes at the end of the home are dropped before joining, so "~/docs" in "/home/u//"
// gives "/home/u/docs", and "~/src" in "/" gives "/src" and not "//src".
TEST(SftpBrowse, HomeExpansion) {
  struct Case {
    const char *request, *home, *expanded;
  };
  for (auto [request, home, expanded] :
       {Case{"", "/home/u", "/home/u"}, Case{"~", "/", "/"}, Case{"~", "/home/u//", "/home/u"},
        Case{"~/docs", "/home/u//", "/home/u/docs"}, Case{"~/src", "/", "/src"},
        Case{"~/", "/home/u", "/home/u/"}, Case{"~other/x", "/home/u", "~other/x"},
        Case{"src", "/home/u", "src"}, Case{"~", ".", "."}}) {
    EXPECT_EQ(expand_home(request, home), expanded) << request << " " << home;
  }
}

TEST(SftpBrowse, ErrorTexts) {
  EXPECT_EQ(browse_error_from_text("No such file"), rb::RemoteBrowseError(rb::PathNotFound{}));
  // With both phrases in one text, the missing path wins over the permission.
  EXPECT_EQ(browse_error_from_text("Permission denied; No such file"),
            rb::RemoteBrowseError(rb::PathNotFound{}));
  EXPECT_EQ(browse_error_from_text("Permission denied"), rb::RemoteBrowseError(rb::PermissionDenied{}));
  EXPECT_EQ(browse_error_from_text("Socket closed"), rb::RemoteBrowseError(rb::Other{"Socket closed"}));
}

// A loopback port nobody listens on: bound and closed again.
std::uint16_t closed_port() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets bind pick a free one; getsockname then reads back which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket);
  return ntohs(address.sin_port);
}

// The SSH library is not mapped at start-up, only once a folder is browsed, and it makes that
// connection (to a port that refuses it).
TEST(SftpBrowse, LoadsItsLibraryWithTheFirstConnection) {
  const std::string seen = test_support::mapped_around_first_use("libssh.so.4", [] {
    SshBrowseTarget target;
    target.host = "127.0.0.1";
    target.port = closed_port();
    const auto opened = sftp_open_session(target, std::nullopt, std::nullopt);
    if (opened) return std::string("connected");
    // Keeps a refused connection apart from, say, a library that failed to load, which would also
    // be an error here.
    return std::string(std::holds_alternative<rb::CannotReachHost>(opened.error()) ? "refused"
                                                                                   : "other failure");
  });
  EXPECT_EQ(seen, "unmapped refused mapped");
}

}  // namespace
}  // namespace velbrin::sftp_browse
