#include <gtest/gtest.h>

#include "sftp_browse/sftp_browse_ops.h"

namespace velbrin::sftp_browse {
namespace {

namespace rb = remote_browse;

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
  EXPECT_EQ(browse_error_from_text("Permission denied; No such file"),
            rb::RemoteBrowseError(rb::PathNotFound{}));
  EXPECT_EQ(browse_error_from_text("Permission denied"), rb::RemoteBrowseError(rb::PermissionDenied{}));
  EXPECT_EQ(browse_error_from_text("Socket closed"), rb::RemoteBrowseError(rb::Other{"Socket closed"}));
}

}  // namespace
}  // namespace velbrin::sftp_browse
